/*
 * Builds the shared frame of the table editors and runs the questions around leaving and saving
 * them. buildEditorFrame stacks title panel, grid and button panel in the dialog and wires the
 * buttons to the caller's functions; setEditorFrameTexts fills the widgets it returned, so it has
 * to come second. On OK, saveOnOk first gets the reason for the change if one is wanted, keeps it
 * set through setChangeReason while saveAsked does the saving, and clears it afterwards. The
 * confirm functions return true when the caller may go on.
 */
#include "tableeditor/EditorFrame.h"

#include "base/BuildConstants.h"
#include "core/ChangeRecorder.h"
#include "core/Configuration.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "tableeditor/EditorGrid.h"
#include "widgets/Messages.h"
#include "widgets/Buttons.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bool confirmDeleteRow(QWidget *parent, const TextTable &texts, int questionIndex, int row)
{
    return Messages::askYesNo(parent, texts.text(questionIndex) + QString::number(row));
}

// An emptyRow of 0 means that no row would be lost, so nothing is asked. With questionIndex 10 and
// emptyRow 7 the question reads text 10, "7", text 11, "7", text 12.
bool confirmUnsavedRows(QWidget *parent, const TextTable &texts, int questionIndex, int emptyRow)
{
    if (emptyRow == 0)
        return true;
    const QString n = QString::number(emptyRow);
    return Messages::askYesNo(parent, texts.text(questionIndex) + n + texts.text(questionIndex + 1) + n
                                          + texts.text(questionIndex + 2));
}

bool confirmDiscardEdits(QWidget *parent, const TextTable &texts, bool changed)
{
    // The short circuit keeps the question away from an unchanged table.
    return !changed || Messages::askYesNo(parent, texts.text(441));
}

namespace {

// Loops because the file can change both before the save and during it. The loop repeats only
// while when is still Refuse; once the user has chosen Overwrite, the next save either closes the
// dialog or shows its error.
void saveAsked(QDialog &dialog, const TextTable &texts, const Configuration &c, ConfigurationFile file,
               const std::function<FileResult(WhenChanged)> &save, const std::function<void()> &reload)
{
    WhenChanged when = WhenChanged::Refuse;
    for (;;) {
        if (when == WhenChanged::Refuse && changedOnDisk(c, file)) {
            const QString name = QFileInfo(c.file(file).path).fileName();
            // The enumerators are positions in the list of answers passed below, so both must keep
            // the same order.
            enum { Overwrite, Reload, Cancel };
            const int choice =
                Messages::askChoice(&dialog, texts.text(1390).arg(name),
                                    {texts.text(1391), texts.text(1392), texts.text(1393)}, Cancel);
            // Reload does not go on to save: it falls into the return below, leaving the dialog
            // open on what reload brought in.
            if (choice == Reload)
                reload();
            if (choice != Overwrite)
                return;
            // From here on neither test for a changed file applies, so the user is not asked a
            // second time.
            when = WhenChanged::Overwrite;
        }
        const FileResult saved = save(when);
        if (saved.ok) {
            dialog.accept();
            return;
        }
        // Another program wrote while the save waited for the lock: asked, as above.
        if (when == WhenChanged::Refuse && changedOnDisk(c, file))
            continue;
        Messages::showError(&dialog, saved.error);
        return;
    }
}

} // namespace

// The reason is handed over through shared state, not as an argument, so setChangeReason has to
// run before saveAsked and be reset after it.
void saveOnOk(QDialog &dialog, const TextTable &texts, const Configuration &c, ConfigurationFile file,
              const std::function<FileResult(WhenChanged)> &save, const std::function<void()> &reload)
{
    // Asked before anything is written; Cancel leaves the editor open and the file as it was.
    std::optional<QString> reason;
    // Only a missing value stops the save. An empty answer that was confirmed is still a value and
    // passes, as does the case where no reason is asked for.
    if (reasonAsked() && !(reason = Messages::askText(&dialog, texts.text(HistoryText::ReasonPrompt))))
        return;
    setChangeReason(reason.value_or(QString()));
    saveAsked(dialog, texts, c, file, save, reload);
    // Reset whatever the outcome, or the next change recorded would carry this reason.
    setChangeReason(QString());
    // The file is saved; that its change went unrecorded is said once.
    if (auto *recorder = dynamic_cast<HistoryRecorder *>(changeRecorder()))
        if (const QString problem = recorder->unreportedProblem(); !problem.isEmpty())
            Messages::showWarning(&dialog, tx(HistoryText::Off, {problem}));
}

namespace {

const QColor kFormColour(0xF8, 0xF7, 0xED);

// A plain child widget paints no background of its own; with auto-fill it takes the Window colour,
// which it inherits from the dialog's palette.
QWidget *panel(QWidget *parent, const QString &name, int height)
{
    auto *p = new QWidget(parent);
    p->setObjectName(name);
    p->setFixedHeight(height);
    p->setAutoFillBackground(true);
    return p;
}

// Plain text keeps Qt from reading a caption that contains tags as rich text.
QLabel *titleLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Lays the buttons out from the panel's right edge whenever the panel resizes.
class TitleButtons : public QObject
{
public:
    // As a child of the panel it is deleted with it, so nobody has to keep the pointer.
    TitleButtons(QWidget *panel, QList<QPushButton *> buttons) : QObject(panel), m_buttons(std::move(buttons))
    {
        panel->installEventFilter(this);
    }

    // Works from right to left. In a panel 600 wide with buttons of 100 and 80, the last one ends
    // at 584 and starts at 504; the next ends at 496, after a gap of 8, and starts at 396.
    // Returning false lets the panel handle its own resize too.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            int right = static_cast<QWidget *>(watched)->width() - 16;
            // Walked backwards so that the buttons read from left to right in the order of the
            // list.
            for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
                (*it)->move(right - (*it)->width(), 20);
                right -= (*it)->width() + 8;
            }
        }
        return false;
    }

private:
    QList<QPushButton *> m_buttons;
};

} // namespace

// The buttons are not moved here but at the panel's next resize event.
void placeTitleButtons(EditorFrame &frame, const QList<QPushButton *> &buttons)
{
    new TitleButtons(frame.P_Title, buttons);
}

EditorFrame buildEditorFrame(QDialog &dialog, EditorGrid &grid, const EditorActions &actions,
                             QSize clientSize)
{
    // A struct of plain pointers: the widgets belong to their Qt parents, so copying or dropping
    // the frame deletes nothing.
    EditorFrame f;
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, kFormColour);
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);

    f.P_Title = panel(&dialog, QStringLiteral("P_Title"), 69);
    // This layout holds the two labels alone. Buttons added by placeTitleButtons stay outside it,
    // as it would otherwise undo their positions.
    auto *title = new QVBoxLayout(f.P_Title);
    title->setContentsMargins(16, 4, 16, 4);
    title->setSpacing(0);
    f.L_SW_Code = titleLabel(f.P_Title, QStringLiteral("L_SW_Code"));
    styleCodeLabel(f.L_SW_Code);
    f.L_SW_Code->setText(Build::SoftwareCode);
    f.L_SW_Desc = titleLabel(f.P_Title, QStringLiteral("L_SW_Desc"));
    styleDescLabel(f.L_SW_Desc);
    title->addWidget(f.L_SW_Code);
    title->addWidget(f.L_SW_Desc);

    f.P_Button = panel(&dialog, QStringLiteral("P_Button"), 40);
    // No button is a default one: Enter belongs to the grid.
    f.Btn_OK = createBandButton(f.P_Button, QStringLiteral("Btn_OK"), QStyle::SP_DialogOkButton, 16);
    // The last argument grows by 118 from one button to the next, 16 to 606, which keeps them
    // evenly spaced.
    f.Btn_Cancel =
        createBandButton(f.P_Button, QStringLiteral("Btn_Cancel"), QStyle::SP_DialogCancelButton, 134);
    f.Btn_DelRow = createBandButton(f.P_Button, QStringLiteral("Btn_DelRow"), QStyle::SP_TrashIcon, 252);
    f.Btn_InsRow = createBandButton(f.P_Button, QStringLiteral("Btn_InsRow"), QStyle::SP_FileIcon, 370);
    f.Btn_CopyRow =
        createBandButton(f.P_Button, QStringLiteral("Btn_CopyRow"), QStyle::SP_FileDialogDetailedView, 488);
    f.Btn_PasteRow =
        createBandButton(f.P_Button, QStringLiteral("Btn_PasteRow"), QStyle::SP_DialogApplyButton, 606);
    // Cancel closes at once; reject() (Escape, close box) is the editor's to guard.
    QObject::connect(f.Btn_Cancel, &QPushButton::clicked, &dialog,
                     [&dialog] { dialog.done(QDialog::Rejected); });
    // The connections keep copies of the functions, so actions may be a temporary. What the
    // functions capture must last as long as the dialog.
    QObject::connect(f.Btn_OK, &QPushButton::clicked, &dialog, actions.ok);
    QObject::connect(f.Btn_DelRow, &QPushButton::clicked, &dialog, actions.deleteRow);
    QObject::connect(f.Btn_InsRow, &QPushButton::clicked, &dialog, actions.insertRow);
    QObject::connect(f.Btn_CopyRow, &QPushButton::clicked, &dialog, actions.copyRow);
    QObject::connect(f.Btn_PasteRow, &QPushButton::clicked, &dialog, actions.pasteRow);

    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(f.P_Title);
    // The stretch gives the grid all the height that the two fixed panels leave.
    layout->addWidget(&grid, 1);
    layout->addWidget(f.P_Button);

    // Sized before it is centred, since the centred position depends on the size.
    dialog.resize(clientSize);
    centreOnScreen(&dialog);
    return f;
}

// Offsets from block: 0 caption, 1 subtitle, 2 to 7 button captions, 8 to 13 their hints. With
// block 500, Btn_Cancel (i = 1) takes text 503 and hint 509.
void setEditorFrameTexts(QDialog &dialog, EditorFrame &f, const TextTable &texts, int block)
{
    // "[*]" shows the modified marker once the table differs from what was loaded.
    dialog.setWindowTitle(texts.text(block) + QStringLiteral("[*]"));
    f.L_SW_Desc->setText(texts.text(block + 1));
    // The order here decides which text each button gets, so it must follow the order of the texts
    // in the block.
    PictureButton *buttons[] = {f.Btn_OK,     f.Btn_Cancel,  f.Btn_DelRow,
                                f.Btn_InsRow, f.Btn_CopyRow, f.Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setText(texts.text(block + 2 + i));
        buttons[i]->setToolTip(texts.text(block + 8 + i));
    }
}

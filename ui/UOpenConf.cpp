/*
 * Lets the user pick an existing configuration from a list narrowed by a filter, and also copy one
 * or compare it with the open one. Each showing runs FormShow, which reads the names, empties the
 * filter and makes the open configuration the wanted choice. showNames then refills the list from
 * m_names and the filter, and selecting a row there writes Name_Conf through ListBox1Click. The
 * event filter joins the two controls, so that typing and moving work from either one. Accepting
 * the dialog leaves the choice in Name_Conf for the caller.
 */
#include "ui/UOpenConf.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/UCompare.h"
#include "ui/ReportListView.h"
#include "ui/UNew_Project.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QSignalBlocker>

namespace {
constexpr int kWidth = 377;
constexpr int kHeight = 351;
constexpr int kFilterTop = 94;
constexpr int kFilterHeight = 24;
constexpr int kListTop = kFilterTop + kFilterHeight + 6;
constexpr int kMargin = 16;
// Distances of the buttons' left edges from the right edge, as first laid out.
constexpr int kOkFromRight = kWidth - 123;
// With the first width of 377 this is 136 and kOkFromRight is 254, which puts Cancel at x 241 and
// OK at x 123; resizeEvent keeps these distances when the width changes.
constexpr int kCancelFromRight = kWidth - 241;

// The compare button sits above the subtitle, which may take the band's whole width.
constexpr int kCompareTop = 6;
void showSubtitle(QLabel *subtitle, const QString &text)
{
    // The room runs from the label's left edge to the margin of its parent band, so the text must
    // be fitted again after each change of the band's width.
    setElidedLabelText(subtitle, text, subtitle->parentWidget()->width() - kMargin - subtitle->x());
}
} // namespace

TFOpenConf::TFOpenConf(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFOpenConf"));
    const TitleBand title = createTitleBand(this, kWidth);
    m_title = title.band;
    L_SW_Desc = title.L_SW_Desc;
    Label1 = createLabel(this, QStringLiteral("Label1"), kMargin, 70);
    E_Filter = createFilterBox(this, QRect(kMargin, kFilterTop, kWidth - 2 * kMargin, kFilterHeight));
    connect(E_Filter, &QLineEdit::textChanged, this, &TFOpenConf::showNames);
    E_Filter->installEventFilter(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // showNames uses an index into its own list of names as a row number, so the rows must keep
    // the order in which they were added. Sorting would also undo the order recentFirst gave.
    ListBox1->setSortingEnabled(false);
    ListBox1->installEventFilter(this);
    // This signal also comes when code selects a row, which is how the selection made in showNames
    // reaches Name_Conf.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    // Enter and a double-click on a name open it, as OK does.
    connect(ListBox1, &QListWidget::activated, this, [this] {
        if (Btn_OK->isEnabled())
            Btn_OK->click();
    });

    m_buttons = createButtonBand(this, kWidth, kHeight);
    Btn_OK = createBandButton(m_buttons, QStringLiteral("Btn_OK"), QStyle::SP_DialogOpenButton, 123);
    Btn_Cancel =
        createBandButton(m_buttons, QStringLiteral("Btn_Cancel"), QStyle::SP_DialogCancelButton, 241);
    // At the left, clear of OK however narrow the window gets.
    Btn_Duplicate =
        createBandButton(m_buttons, QStringLiteral("Btn_Duplicate"), QStyle::SP_FileDialogNewFolder, 8);
    Btn_Duplicate->resize(110 - 8, Btn_Duplicate->height());
    connect(Btn_Duplicate, &QPushButton::clicked, this, &TFOpenConf::Btn_DuplicateClick);
    // In the title band's free right end, which follows the window's width.
    Btn_Compare =
        createBandButton(m_title, QStringLiteral("Btn_Compare"), QStyle::SP_FileDialogContentsView, 0);
    Btn_Compare->resize(150, Btn_Compare->height());
    connect(Btn_Compare, &QPushButton::clicked, this, &TFOpenConf::Btn_CompareClick);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(kWidth, kHeight);
    // The list keeps a few lines and both buttons stay inside the window.
    setMinimumSize(kOkFromRight + kMargin, kListTop + 60 + kButtonBandHeight);
    // Must follow the creation of the controls, because it writes to them without a null test.
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setWindowTitle(t.text(200));
    showSubtitle(L_SW_Desc, t.text(201));
    setLabelText(Label1, t.text(202));
    // A list takes no buddy's name: it is named after its label here.
    ListBox1->setAccessibleName(t.text(202));
    ListBox1->setToolTip(t.text(205));
    setFilterBoxTexts(E_Filter, t);
    Btn_OK->setText(t.text(203));
    Btn_OK->setToolTip(t.text(206));
    Btn_Cancel->setText(t.text(204));
    Btn_Cancel->setToolTip(t.text(207));
    Btn_Duplicate->setText(t.text(1353));
    Btn_Duplicate->setToolTip(t.text(1354));
    Btn_Compare->setText(t.text(1372));
    Btn_Compare->setToolTip(t.text(1373));
}

QString TFOpenConf::openName() const
{
    const Workspace &ws = m_ctx.ws;
    // Cuts the projects folder and one separator off the path: with ProjectsDir "/p" and
    // ProjectDir "/p/Plant", mid(3) gives "Plant". ProjectsDir must therefore carry no separator
    // at its end.
    return ws.isOpen() ? ws.ProjectDir.mid(ws.ProjectsDir.size() + 1) : QString();
}

void TFOpenConf::Btn_CompareClick()
{
    if (ListBox1->currentRow() < 0 || openName().isEmpty())
        return;
    TFCompare compare(m_ctx, this);
    compare.compare(openName(), Name_Conf);
    compare.exec();
    ListBox1->setFocus();
}

// The copy joins the list, chosen; the open configuration stays open until OK.
void TFOpenConf::Btn_DuplicateClick()
{
    const QString source = Name_Conf;
    if (ListBox1->currentRow() < 0 || source.isEmpty())
        return;
    TFNew_Project name(m_ctx, this);
    name.setObjectName(QStringLiteral("TFDuplicate_Project"));
    name.setDuplicateSource(QDir(m_ctx.ws.ProjectsDir).filePath(source), source);
    if (name.exec() != QDialog::Accepted)
        return;
    // The new name is read through the field's object name, so E_New_Proj must stay the same in
    // both dialogs.
    const QString copy = name.findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))->text();
    // Reads the names again and empties the filter, so that an old filter text cannot hide the
    // copy. It also selects the open configuration, which is why the copy is selected only
    // afterwards.
    FormShow();
    if (const QList<QListWidgetItem *> items = ListBox1->findItems(copy, Qt::MatchExactly); !items.isEmpty())
        ListBox1->setCurrentItem(items.first());
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormShow();
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    // The band gets its new width before the subtitle is fitted at the end, since showSubtitle
    // measures the band.
    m_title->resize(w, kTitleBandHeight);
    m_buttons->setGeometry(0, h - kButtonBandHeight, w, kButtonBandHeight);
    E_Filter->resize(qMax(0, w - 2 * kMargin), kFilterHeight);
    ListBox1->setGeometry(kMargin, kListTop, qMax(0, w - 2 * kMargin),
                          qMax(0, h - kButtonBandHeight - kMargin / 2 - kListTop));
    Btn_OK->move(w - kOkFromRight, 6);
    Btn_Cancel->move(w - kCancelFromRight, 6);
    Btn_Compare->move(w - kMargin - Btn_Compare->width(), kCompareTop);
    // Starts again from the full text, so that a wider window can show more of it than the last
    // fit did.
    showSubtitle(L_SW_Desc, m_ctx.texts.text(201));
}

void TFOpenConf::FormShow()
{
    m_names = recentFirst(Load_Existing_Configuration(m_ctx.ws), m_ctx.ws.Settings.RecentConfigurations);
    // Each showing starts on the open configuration, with every name shown.
    const QSignalBlocker quiet(E_Filter);
    // With the signals blocked, clearing does not run showNames while Name_Conf still holds the
    // earlier choice; the call below fills the list once.
    E_Filter->clear();
    Name_Conf = openName();
    showNames();
    ListBox1->setFocus();
}

void TFOpenConf::showNames()
{
    // Copied before the list changes, because emptying and refilling it can move the current row,
    // and ListBox1Click then overwrites Name_Conf.
    const QString chosen = Name_Conf;
    QStringList names;
    for (const QString &name : std::as_const(m_names))
        if (cellsHold({name}, E_Filter->text()))
            names << name;
    ListBox1->clear();
    ListBox1->addItems(names);
    const int shown = ListBox1->count();
    const int found = Search_Open_Conf(chosen, names);
    Btn_OK->setEnabled(shown > 0);
    Btn_Duplicate->setEnabled(shown > 0);
    Btn_Compare->setEnabled(shown > 0 && !openName().isEmpty());
    // With A, B and C listed and B chosen, a filter that leaves A and C finds no B, so row 0 is
    // selected and Name_Conf becomes A. Clearing the filter afterwards keeps A.
    if (shown > 0)
        ListBox1->setCurrentRow(found >= 0 ? found : 0);
    else
        Name_Conf.clear(); // a name from an earlier showing may name a folder that is gone
}

// Letters typed into the list go to the filter, and the arrows in the filter move in the list.
bool TFOpenConf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter gives a control character, which is not printable, so it stays with the list and opens
    // the name. Ctrl and Alt combinations are left alone as well.
    if (watched == ListBox1 && !key->text().isEmpty() && key->text().at(0).isPrint()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        E_Filter->setFocus(Qt::OtherFocusReason);
        // The focus reason above does not select the filter's text, so the letter is added to it;
        // the change of text then runs showNames.
        E_Filter->insert(key->text());
        return true;
    }
    if (watched != E_Filter)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Sent straight to the list, the key moves the row while the focus stays in the filter.
        // The event passes through this method again with the list as its target, and goes on
        // because arrow keys carry no printable text.
        QCoreApplication::sendEvent(ListBox1, event);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Btn_OK->isEnabled())
            Btn_OK->click();
        // Consumed even while OK is disabled, so that the dialog's own handling of Enter does not
        // act on it too.
        return true;
    default:
        return false;
    }
}

void TFOpenConf::ListBox1Click(int row)
{
    // An emptied list reports row -1; Name_Conf is then left for showNames to settle.
    if (row >= 0)
        Name_Conf = ListBox1->item(row)->text();
}

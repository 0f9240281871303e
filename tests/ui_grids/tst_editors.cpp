/*
 * Drives the two table editors, IEC 61850 variables and known certificates, through their windows
 * as a user would, and checks the grid, the questions asked and the saved file. Each test makes a
 * Fixture with its own tool folder, builds an editor through the helpers and acts on it with
 * clicks and keys; most tests run once per editor by way of a "tls" data column. Messages and
 * choices are answered by responders that the Fixture and ChoiceLog install, so no dialog waits
 * for a person. Those responders are global and point into the objects that set them, which is why
 * both objects must outlive the editor's work. Grid coordinates are column first, then row, with
 * row 0 and column 0 as headers.
 */
#include "UiTestSupport.h"

#include "base/FileWrite.h"
#include "core/ConfigurationLock.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "tableeditor/ByteMapPane.h"
#include "tableeditor/EditorGrid.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "tableeditor/TableEditor.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UTLS_Server_Known_Cert.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

// Both editors over a temporary tool folder with one open configuration.
struct Fixture : PlantWorld
{
    // Texts of the messages in the order they came. An empty list is how the tests prove that
    // nothing was asked or reported.
    QStringList shown;
    // The reply given to each message from now on; tests switch it between clicks to say No first
    // and Yes afterwards.
    bool answer = true;

    Fixture()
    {
        // The lambda keeps a pointer to this object, so the Fixture must stay where it was built
        // and the destructor has to take the responder away again.
        Messages::setResponder([this](Messages::Kind, const QString &text) {
            shown << text;
            return answer;
        });
    }
    ~Fixture() { Messages::setResponder(nullptr); }

    // A file that is missing or can't be opened reads as empty, so a test that expects content
    // must also check for it, as cancelWritesNothing does before it compares.
    QByteArray bytes(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Presses the button by its object name without moving the mouse or the focus, so it also works in
// editors that are not active. A failing QVERIFY here leaves only this helper; the test itself
// goes on.
void click(QDialog &dialog, const char *button)
{
    auto *b = dialog.findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b);
    b->click();
}

// Ends one showing and starts another on the same dialog object, which is what makes an editor
// drop the state it keeps per showing.
void reshow(QDialog &dialog)
{
    dialog.hide();
    dialog.show();
}

// Sets the cells of a row from column 1 on.
void setCells(EditorGrid &grid, int row, const QStringList &cells)
{
    // The first value goes to column 1, the second to column 2 and so on. Columns past the end of
    // the list keep what they hold, so a short list fills only the start of a row.
    for (int c = 0; c < cells.size(); ++c)
        grid.setCells(c + 1, row, cells[c]);
}

// Starts at column 1 because column 0 is the row number. Check box cells give their text here, not
// their state, so callers that care about the state ask checked() as well.
QStringList rowCells(const EditorGrid &grid, int row)
{
    QStringList cells;
    for (int c = 1; c < grid.realColumnCount(); ++c)
        cells << grid.cells(c, row);
    return cells;
}

// A click on the cell, as the user points at it.
void clickCell(EditorGrid &grid, int col, int row)
{
    // The table has no items for the headers, hence the minus 1: grid cell (3, 2) is table row 1,
    // column 2. Scrolling comes first, since a cell out of sight has a rectangle outside the
    // viewport and the click would miss it.
    QTableWidget *table = grid.table();
    table->scrollToItem(table->item(row - 1, col - 1));
    const QRect cell = table->visualItemRect(table->item(row - 1, col - 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Keys as the keyboard sends them: to the window, reaching whatever has the focus.
void type(QWidget &window, const QString &text)
{
    // The conversion limits the text to Latin-1 characters; others would arrive as a zero
    // character.
    for (QChar c : text)
        QTest::keyClick(window.windowHandle(), c.toLatin1());
}

void press(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Text that no file can hold, each kind once, around the letters a b c.
QString withForbidden()
{
    // The lone surrogate 0xD800 is followed by a letter on purpose: before a low surrogate it
    // would form a valid pair. Once the four forbidden characters are gone, "abc" remains.
    return QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0xFFFE) + QChar(0xD800)
           + QStringLiteral("c") + QChar(0x1B);
}

// An input method commits text without the key events' own filtering.
void commit(QWidget *target, const QString &text)
{
    // The event goes straight to the given widget, so a cell editor must be open and have the
    // focus before the caller passes it in.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

// One valid row for the variables editor, with a value for each of the columns 1 to 12. Column 7,
// the start bit, is empty, which is accepted for a Float but not for a "Digital (Bit)".
const QStringList kTemp{"Y", "Temp", "Float", "4", "N", "10", "", "None", "1,5", "N", "Y", "boiler"};

// Answers the questions with buttons of their own, and keeps what they asked.
struct ChoiceLog
{
    // Index of the button to press in the offered list: for a file changed on disk, 0 overwrites,
    // 1 reloads and 2 cancels.
    int answer = 0;
    QStringList asked;
    QStringList offered;

    // Like the Fixture's responder this one points back to its object, so it must be declared
    // before the editor and stay in scope while questions can come.
    explicit ChoiceLog(int choice) : answer(choice)
    {
        Messages::setChoiceResponder([this](const QString &text, const QStringList &choices) {
            asked << text;
            offered = choices;
            return answer;
        });
    }
    ~ChoiceLog() { Messages::setChoiceResponder(nullptr); }
};

} // namespace

// The slots ending in _data feed the test of the same name. Several of them only call
// cancelWritesNothing_data or typingReplacesTheCell_data, so a change to those two tables reaches
// many tests.
class TstEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<QDialog> makeEditor(Fixture &f, bool tls)
    {
        // The dialog is built but not shown. Tests that must act before or between showings start
        // here; those that send keys use shownEditor or wait for the active window themselves.
        if (tls)
            return std::make_unique<TFTLS_Server_Known_Cert>(f.ctx);
        return std::make_unique<TFIEC61850_Variables>(f.ctx);
    }
    // Shown and active, so that keys reach it as from the keyboard.
    std::unique_ptr<QDialog> shownEditor(Fixture &f, bool tls)
    {
        auto dlg = makeEditor(f, tls);
        dlg->show();
        // A window that doesn't become active only gives a warning here; keys sent later may then
        // miss the grid, so look for this line first when a keyboard test fails.
        if (!QTest::qWaitForWindowActive(dlg.get()))
            qWarning("the editor did not become active");
        return dlg;
    }
    QString fileOf(const Fixture &f, bool tls)
    {
        // The path exists as a name from the start, but the file appears only after a successful
        // save, and tests use its absence as proof that nothing was written.
        return tls ? f.ws.TLSKnownCertFile : f.ws.IEC61850VariablesFile;
    }
    EditorGrid *gridOf(QDialog &d, bool tls)
    {
        // The two dialogs name their grids differently. The search goes by object name, so
        // renaming either grid makes this return null.
        return d.findChild<EditorGrid *>(tls ? QStringLiteral("ASG") : QStringLiteral("ACG"));
    }

private slots:
    void variablesOpenEditOkReopen()
    {
        Fixture f;
        TFIEC61850_Variables dlg(f.ctx);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Set Variables Access for IEC61850[*]"));
        QCOMPARE(dlg.size(), QSize(1155, 337 + ByteMapPane::fullHeight()));
        dlg.show();
        EditorGrid &grid = *dlg.ACG;
        // 50 data rows and the header row; the 13 columns below likewise include the row number.
        QCOMPARE(grid.rowCount(), 51);
        QCOMPARE(grid.realColumnCount(), 13);
        QCOMPARE(grid.cells(0, 0), QStringLiteral("N"));
        QCOMPARE(grid.cells(9, 0), QStringLiteral("Molt. Factor"));
        QCOMPARE(grid.onGetHint(0, 3), f.texts.text(924));
        QCOMPARE(grid.cells(0, 50), QStringLiteral("50"));
        // A fresh row is not wholly empty: its enable column starts as "Y". A row therefore can't
        // be recognised as unused by that column.
        for (int r = 1; r <= 50; ++r)
            QCOMPARE(rowCells(grid, r), QStringList({"Y", "", "", "", "", "", "", "", "", "", "", ""}));

        setCells(grid, 1, kTemp);
        // Column 4 holds 9 and column 6 holds 5000 in a row whose first column is "N"; saving must
        // keep such values as they are rather than refuse or drop them.
        setCells(grid, 2, {"N", "Spare", "", "9", "", "5000"}); // disabled rows are not checked
        click(dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());

        // The same dialog is shown again, so the cells checked now must agree with what OK saved.
        // Row 3 was never filled and comes back with the defaults of a fresh row.
        dlg.show();
        QCOMPARE(rowCells(grid, 1), kTemp);
        QCOMPARE(rowCells(grid, 2), QStringList({"N", "Spare", "", "9", "", "5000", "", "", "", "", "", ""}));
        QCOMPARE(grid.cells(1, 3), QStringLiteral("Y"));
        QCOMPARE(grid.cells(2, 3), QString());
    }

    void variablesFailingValidationStaysOpen()
    {
        Fixture f;
        TFIEC61850_Variables dlg(f.ctx);
        dlg.show();
        setCells(*dlg.ACG, 1, kTemp);
        // The seventh value, the start bit, is empty although the type is a single bit. Row 1 is
        // valid, so the message must name row 2, and not even the good row may reach the disk.
        setCells(*dlg.ACG, 2, {"Y", "Alarm", "Digital (Bit)", "1", "N", "0", "", "None", "None"});
        click(dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList{QStringLiteral("Error row 2!! Start Bit must be Selected ")});
        QVERIFY(dlg.isVisible());
        QVERIFY(!QFile::exists(f.ws.IEC61850VariablesFile));
        QCOMPARE(dlg.ACG->cells(2, 2), QStringLiteral("Alarm"));
    }

    void certificatesOpenEditOkReopen()
    {
        Fixture f;
        TFTLS_Server_Known_Cert dlg(f.ctx);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Definition the list of Known Certificates[*]"));
        QCOMPARE(dlg.size(), QSize(800, 461));
        dlg.show();
        EditorGrid &grid = *dlg.ASG;
        QCOMPARE(grid.rowCount(), 11);
        QCOMPARE(grid.cells(2, 0), QStringLiteral("Certificate"));
        QCOMPARE(grid.onGetHint(0, 2), f.texts.text(819));
        QCOMPARE(grid.table()->rowHeight(0), 26);
        for (int r = 1; r <= 10; ++r) {
            QVERIFY(grid.hasCheckBox(1, r));
            QVERIFY(grid.checked(1, r));
            QCOMPARE(grid.cells(2, r) + grid.cells(3, r), QString());
        }
        // The tab, the trailing blanks, the bare line feed and the CR LF pairs are all there to be
        // lost: a save that normalises white space or line ends would fail the comparison after
        // reopening.
        const QString cert =
            QStringLiteral("-----BEGIN CERTIFICATE-----\r\nMIIB\tx  \n-----END CERTIFICATE-----\r\n");
        grid.setCells(2, 1, cert);
        grid.setCells(3, 1, QStringLiteral("peer A"));
        grid.setChecked(1, 1, false);
        grid.setCells(2, 2, QStringLiteral("second"));
        click(dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        // The box is flipped after the save, while the window is closed. Finding it clear again
        // after show() proves that the state comes from the file and not from what the grid still
        // held.
        grid.setChecked(1, 1, true);
        dlg.show();
        QVERIFY(!grid.checked(1, 1));
        QCOMPARE(grid.cells(2, 1), cert);
        QCOMPARE(grid.cells(3, 1), QStringLiteral("peer A"));
        QVERIFY(grid.checked(1, 2));
        QCOMPARE(grid.cells(2, 2), QStringLiteral("second"));
    }

    // The table shared by the tests that only need to run once per editor. Its single column must
    // stay named "tls", because the tests fetch it by that name.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("variables") << false;
        QTest::newRow("certificates") << true;
    }
    void cancelWritesNothing()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        EditorGrid *grid = gridOf(*dlg, tls);
        // In the certificates editor column 1 is a check box without text, so its value is empty
        // and the certificate goes to column 2.
        setCells(*grid, 1, tls ? QStringList{"", "cert"} : kTemp);
        click(*dlg, "Btn_OK");
        // Saving real content first gives the later comparison something to differ from; two
        // missing files would compare as equal.
        const QByteArray saved = f.bytes(fileOf(f, tls));
        QVERIFY(!saved.isEmpty());

        dlg->show();
        grid->setCells(2, 1, QStringLiteral("changed"));
        click(*dlg, "Btn_Cancel");
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(f.bytes(fileOf(f, tls)), saved);
        // Cancel must leave the old file and also not keep the change in the grid: the next
        // showing of the same dialog has to discard "changed".
        dlg->show();
        QVERIFY(grid->cells(2, 1) != u"changed");
    }

    void emptyTableWritesNoRows_data() { cancelWritesNothing_data(); }
    void emptyTableWritesNoRows()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        const QByteArray saved = f.bytes(fileOf(f, tls));
        // An empty table still produces a file with its root element. Enable boxes that are set by
        // default do not count as content, otherwise all rows would be written.
        QVERIFY(saved.contains(tls ? "TLS_Server_Known_Cert" : "IEC61850_Variables"));
        QVERIFY(!saved.contains("<row"));
    }

    void brokenFileShowsErrorAndResetTable_data() { cancelWritesNothing_data(); }
    void brokenFileShowsErrorAndResetTable()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        EditorGrid *grid = gridOf(*dlg, tls);
        setCells(*grid, 1, tls ? QStringList{"", "cert"} : kTemp);
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        // The file is cut off in the middle of an element, so it can't be parsed. It is broken
        // only after a good save, to show that cells of the earlier showing don't survive a failed
        // load.
        QFile broken(fileOf(f, tls));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("<list><row Name=\"x\"");
        broken.close();

        dlg->show();
        QCOMPARE(f.shown.size(), 1);
        QVERIFY(!f.shown.first().isEmpty());
        QCOMPARE(grid->cells(2, 1), QString());
        // Rows are reset to their defaults, which differ: "Y" as text in the variables grid, a
        // check box without text in the certificates grid.
        QCOMPARE(grid->cells(1, 1), tls ? QString() : QStringLiteral("Y"));
    }

    // Another writer of the configuration holds its lock: OK waits until it has
    // written and let go, and then asks rather than overwriting what it wrote.
    void okWaitsForAnotherWriter_data() { cancelWritesNothing_data(); }
    void okWaitsForAnotherWriter()
    {
        QFETCH(bool, tls);
        Fixture f;
        // Choice 2 is Cancel, so the other writer's content must still be in the file at the end.
        ChoiceLog choices{2};
        auto dlg = makeEditor(f, tls);
        dlg->show();
        setCells(*gridOf(*dlg, tls), 1, tls ? QStringList{"", "cert"} : kTemp);
        ConfigurationLock other;
        // The lock is taken before the thread starts and OK is pressed, so the save is sure to
        // find it held.
        QVERIFY(other.acquire(f.ws.ProjectDir).ok);
        const QString file = fileOf(f, tls);
        // The thread writes before it releases the lock; the other way round, OK could save in
        // between and find no change to ask about. The pause gives the click time to reach the
        // lock first.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            (void)writeFileAtomic(file, "<other/>");
            other.release();
        });
        click(*dlg, "Btn_OK");
        // The thread uses file and other by reference, so it must end before they go out of scope,
        // and its write must be finished before the checks read the file.
        release.join();
        QCOMPARE(choices.asked.size(), 1);
        QCOMPARE(f.shown, QStringList());
        QVERIFY(dlg->isVisible());
        QCOMPARE(f.bytes(file), QByteArray("<other/>"));
    }

    // A file changed on disk while the window was open is never overwritten unasked:
    // OK asks, and cancel (the default) keeps both the file and the edits.
    void changedFileAsks_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("choice");
        for (bool tls : {false, true}) {
            const char *editor = tls ? "certificates" : "variables";
            QTest::addRow("%s, overwrite", editor) << tls << 0;
            QTest::addRow("%s, reload", editor) << tls << 1;
            QTest::addRow("%s, cancel", editor) << tls << 2;
        }
    }
    void changedFileAsks()
    {
        QFETCH(bool, tls);
        QFETCH(int, choice);
        Fixture f;
        ChoiceLog choices{choice};
        auto dlg = shownEditor(f, tls);
        EditorGrid &grid = *gridOf(*dlg, tls);
        const QStringList ours = tls ? QStringList{"", "our-cert", "ours"} : kTemp;
        // Different texts on each side show whose row won: "our-cert" or "Temp" from the grid,
        // "their-cert" or "Theirs" from the disk.
        setCells(grid, 1, ours);
        const QByteArray theirs =
            tls ? "<TLS_Server_Known_Cert><row Enable=\"Y\" Certificate=\"their-cert\" "
                  "Mnemonic=\"theirs\"/></TLS_Server_Known_Cert>"
                : "<IEC61850_Variables><row Enable=\"Y\" Name=\"Theirs\"/></IEC61850_Variables>";
        // Written after the editor was shown, so the file no longer matches the state the showing
        // began with, when it didn't exist at all.
        QVERIFY(writeFileAtomic(fileOf(f, tls), theirs).ok);

        auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("Btn_OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(choices.asked.size(), 1);
        QVERIFY2(choices.asked.first().contains(QFileInfo(fileOf(f, tls)).fileName()),
                 qPrintable(choices.asked.first()));
        QCOMPARE(choices.offered, (QStringList{"&Overwrite", "&Reload", "&Cancel"}));
        QCOMPARE(f.shown, QStringList());
        const QByteArray file = f.bytes(fileOf(f, tls));
        // Overwrite is the only choice that closes the window and changes the file; after the
        // other two, the bytes must equal theirs exactly.
        QCOMPARE(dlg->isVisible(), choice != 0);
        QCOMPARE(file == theirs, choice != 0);
        if (choice == 0)
            QVERIFY(file.contains(tls ? "our-cert" : "Temp"));
        else
            QCOMPARE(grid.cells(2, 1), choice == 1 ? QString(tls ? "their-cert" : "Theirs") : ours[1]);
        // After a reload the grid agrees with the disk and nothing is left to save. After Cancel
        // the edits are still pending, so the window stays marked as modified.
        if (choice != 0)
            QCOMPARE(dlg->isWindowModified(), choice == 2);
    }

    void unwritableFileKeepsDialogOpen_data() { cancelWritesNothing_data(); }
    void unwritableFileKeepsDialogOpen()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        // Showing comes before the folder is made, so the one message counted below belongs to the
        // failed save and not to a failed load.
        dlg->show();
        // A folder in place of the file cannot be replaced by a file.
        QVERIFY(QDir().mkpath(fileOf(f, tls)));
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown.size(), 1);
        QVERIFY(dlg->isVisible());
    }

    // Delete asks with the row number; copy and paste need the same showing.
    void rowButtons_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("question");
        QTest::newRow("variables") << false << "Are you sure to delete the Row number 3";
        QTest::newRow("certificates") << true << "Are you sure to delete the Row number 3";
    }
    void rowButtons()
    {
        QFETCH(bool, tls);
        QFETCH(QString, question);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        EditorGrid *grid = gridOf(*dlg, tls);
        // Each row carries its own number as text, so the checks can tell which row moved where.
        for (int r = 1; r <= 4; ++r)
            grid->setCells(2, r, QStringLiteral("r%1").arg(r));

        // The steps build on each other. Saying No keeps r3; saying Yes removes it and r4 moves up
        // to row 3; the insert then opens an empty row 3 and pushes r4 back to row 4.
        grid->setCurrent(2, 3);
        f.answer = false;
        click(*dlg, "Btn_DelRow");
        QCOMPARE(f.shown, QStringList{question});
        QCOMPARE(grid->cells(2, 3), QStringLiteral("r3"));
        f.answer = true;
        click(*dlg, "Btn_DelRow");
        QCOMPARE(grid->cells(2, 3), QStringLiteral("r4"));

        click(*dlg, "Btn_InsRow");
        QCOMPARE(grid->cells(2, 3), QString());
        QCOMPARE(grid->cells(2, 4), QStringLiteral("r4"));
        // An inserted row gets the defaults of a fresh one: a set check box in one editor, the
        // text "Y" in the other.
        QCOMPARE(tls ? QString::number(grid->checked(1, 3)) : grid->cells(1, 3),
                 tls ? QStringLiteral("1") : QStringLiteral("Y"));

        f.shown.clear();
        grid->setCurrent(2, 1);
        click(*dlg, "Btn_CopyRow");
        // Row 3 is the empty row just inserted, so pasting over it loses nothing and must not ask.
        grid->setCurrent(2, 3);
        click(*dlg, "Btn_PasteRow");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(grid->cells(2, 3), QStringLiteral("r1"));

        // The copied row belongs to one showing. After reopening there is nothing to paste, and
        // the click brings message 1102 instead.
        reshow(*dlg);
        grid->setCurrent(2, 5);
        click(*dlg, "Btn_PasteRow");
        QCOMPARE(f.shown, QStringList{f.texts.text(1102)});
    }

    // The keyboard of a whole editor: Enter stays in the grid, typing replaces a cell.
    void enterNeverPressesOk_data() { cancelWritesNothing_data(); }
    void enterNeverPressesOk()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        // A QDialog hands Enter to its default or auto-default button, and push buttons in a
        // dialog are auto-default unless told otherwise. A single one left so could save and close
        // the window from inside the grid.
        for (auto *b : dlg->findChildren<QPushButton *>())
            QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(b->objectName()));
        const int col = tls ? 3 : 2;
        clickCell(*grid, col, 1);
        type(*dlg, QStringLiteral("abc"));
        // The first Enter finishes the cell; the following ones reach the grid with no text being
        // typed, where they could most easily fall through to the dialog.
        press(*dlg, Qt::Key_Return);
        press(*dlg, Qt::Key_Return);
        press(*dlg, Qt::Key_Enter);
        QVERIFY(dlg->isVisible());
        QVERIFY(!QFile::exists(fileOf(f, tls)));
        QCOMPARE(grid->cells(col, 1), QStringLiteral("abc"));
    }

    void typingReplacesTheCell_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("col");
        QTest::newRow("text cell") << false << 2;
        QTest::newRow("molt. factor") << false << 9;
        QTest::newRow("certificate") << true << 2;
    }
    void typingReplacesTheCell()
    {
        QFETCH(bool, tls);
        QFETCH(int, col);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        // The old text shows whether typing replaces or joins: if the cell kept it, the result
        // would be "2,53" or "32,5" instead of "3".
        grid->setCells(col, 1, QStringLiteral("2,5"));
        clickCell(*grid, col, 1);
        type(*dlg, QStringLiteral("3"));
        press(*dlg, Qt::Key_Tab);
        QCOMPARE(grid->cells(col, 1), QStringLiteral("3"));
    }

    void certificatePasteKeepsLineBreaks()
    {
        Fixture f;
        TFTLS_Server_Known_Cert dlg(f.ctx);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QString cert = QStringLiteral("-----BEGIN-----\r\nMIIB\r\n-----END-----\r\n");
        QGuiApplication::clipboard()->setText(cert);
        clickCell(*dlg.ASG, 2, 1);
        // F2 opens the cell first, so this paste goes through the cell's text editor.
        // pasteAndDeleteWithoutEditing covers Ctrl+V on a closed cell.
        press(dlg, Qt::Key_F2);
        press(dlg, Qt::Key_V, Qt::ControlModifier);
        press(dlg, Qt::Key_Tab);
        // Text editors commonly keep a line break as a single character, so the CR LF pairs must
        // be restored when the cell is committed.
        QCOMPARE(dlg.ASG->cells(2, 1), cert);
    }

    // What no file can hold stays out of every kind of cell, pasted or typed.
    void cellsDropForbiddenCharacters_data() { typingReplacesTheCell_data(); }
    void cellsDropForbiddenCharacters()
    {
        QFETCH(bool, tls);
        QFETCH(int, col);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        QGuiApplication::clipboard()->setText(withForbidden());
        clickCell(*grid, col, 1);
        press(*dlg, Qt::Key_F2);
        press(*dlg, Qt::Key_V, Qt::ControlModifier);
        commit(QApplication::focusWidget(), withForbidden());
        // The event's text is what gets inserted, not its key code: "d" stays and the control
        // character behind it has to go.
        QTest::sendKeyEvent(QTest::Click, dlg->windowHandle(), Qt::Key_A, QStringLiteral("d") + QChar(0x02),
                            Qt::NoModifier);
        press(*dlg, Qt::Key_Tab);
        // One "abc" from the paste, one from the input method and the "d" from the key. A missing
        // part tells which of the three ways failed.
        QCOMPARE(grid->cells(col, 1), QStringLiteral("abcabcd"));
    }

    // Rows that OK would not save are named first; No returns to the table.
    void rowsAfterTheEndAskFirst_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("question");
        QTest::newRow("variables") << false
                                   << "Rows after row 2 are not saved because row 2 is empty. Save anyway?";
        QTest::newRow("certificates")
            << true << "Rows after row 2 are not saved because row 2 is empty. Save anyway?";
    }
    void rowsAfterTheEndAskFirst()
    {
        QFETCH(bool, tls);
        QFETCH(QString, question);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        setCells(*grid, 1, tls ? QStringList{"", "cert"} : kTemp);
        // Row 1 is filled, rows 2 and 3 are empty and row 4 has a text only in its last column.
        // The question must therefore name row 2, the first empty one, and find the text even
        // though the rest of row 4 is blank.
        grid->setCells(tls ? 3 : 12, 4, QStringLiteral("typed later"));
        f.answer = false;
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList{question});
        QVERIFY(dlg->isVisible());
        QVERIFY(!QFile::exists(fileOf(f, tls)));
        // With Yes the rows up to the first empty one are saved and row 4 is dropped, just as the
        // question said.
        f.answer = true;
        click(*dlg, "Btn_OK");
        QVERIFY(!dlg->isVisible());
        QVERIFY(!f.bytes(fileOf(f, tls)).contains("typed later"));

        // Only check boxes after the end: nothing is lost, nothing asked.
        f.shown.clear();
        dlg->show();
        grid->setCells(tls ? 3 : 12, 4, QString());
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
    }

    // Only characters up to code 32 are blanks: a no-break space is a text.
    void noBreakSpaceIsInUse_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("mnemonic");
        QTest::addColumn<bool>("asks");
        QTest::newRow("variables, no-break space") << false << QStringLiteral("\u00A0") << true;
        QTest::newRow("variables, ideographic space") << false << QStringLiteral("\u3000") << true;
        QTest::newRow("variables, blanks") << false << QStringLiteral(" \t") << false;
        QTest::newRow("certificates, no-break space") << true << QStringLiteral("\u00A0") << true;
    }
    void noBreakSpaceIsInUse()
    {
        QFETCH(bool, tls);
        QFETCH(QString, mnemonic);
        QFETCH(bool, asks);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        // Row 1 is the source and row 3 holds nothing but the text under test, so whether the
        // paste asks depends on that text alone. Message 1100 appears when the target row counts
        // as in use.
        grid->setCells(2, 1, QStringLiteral("source"));
        grid->setCells(tls ? 3 : 12, 3, mnemonic);
        grid->setCurrent(2, 1);
        click(*dlg, "Btn_CopyRow");
        grid->setCurrent(2, 3);
        click(*dlg, "Btn_PasteRow");
        QCOMPARE(f.shown, asks ? QStringList{f.texts.text(1100)} : QStringList());
    }

    // Escape and the close box ask before edits are lost; Cancel does not.
    void closingAsksAfterEdits_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("how");
        for (bool tls : {false, true}) {
            const char *editor = tls ? "certificates" : "variables";
            QTest::addRow("%s, Escape", editor) << tls << "escape";
            QTest::addRow("%s, close box", editor) << tls << "close";
            QTest::addRow("%s, Cancel", editor) << tls << "cancel";
        }
    }
    void closingAsksAfterEdits()
    {
        QFETCH(bool, tls);
        QFETCH(QString, how);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        // One lambda for the three ways out, so the same steps run for each. It is called first
        // without edits, then with edits and the answer No, and at last with Yes.
        auto close = [&] {
            if (how == u"escape")
                press(*dlg, Qt::Key_Escape);
            else if (how == u"close")
                dlg->close();
            else
                click(*dlg, "Btn_Cancel");
        };
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        // Nothing has been typed yet, so none of the three ways may ask.
        close();
        QCOMPARE(f.shown, QStringList());
        QVERIFY(!dlg->isVisible());

        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        EditorGrid *grid = gridOf(*dlg, tls);
        const int col = tls ? 3 : 2;
        clickCell(*grid, col, 2);
        type(*dlg, QStringLiteral("x"));
        // The first Escape belongs to the open cell and must not close the window. The second cell
        // entry then leaves a real edit behind, which the question is about.
        press(*dlg, Qt::Key_Escape); // leaves the cell editor, keeps nothing
        press(*dlg, Qt::Key_Tab);
        clickCell(*grid, col, 2);
        type(*dlg, QStringLiteral("y"));
        press(*dlg, Qt::Key_Return);
        f.answer = false;
        close();
        const QStringList asked = how == u"cancel" ? QStringList() : QStringList{f.texts.text(441)};
        QCOMPARE(f.shown, asked);
        QCOMPARE(dlg->isVisible(), how != u"cancel");
        // Cancel has closed the window without a question, so there is no open editor left for the
        // checks that follow.
        if (how == u"cancel")
            return;
        QCOMPARE(grid->cells(col, 2), QStringLiteral("y"));
        f.answer = true;
        close();
        QVERIFY(!dlg->isVisible());
    }

    // Every showing starts at row 1, first column, scrolled to the top.
    void showingStartsAtTheTop_data() { cancelWritesNothing_data(); }
    void showingStartsAtTheTop()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        const int last = grid->rowCount() - 1;
        grid->setCurrent(3, last);
        grid->table()->scrollToBottom();
        // Makes sure the grid really was scrolled; if all rows fitted, the checks for 0 below
        // would prove nothing.
        QVERIFY(grid->table()->verticalScrollBar()->value() > 0);
        click(*dlg, "Btn_Cancel");
        dlg->show();
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), 1);
        QCOMPARE(grid->table()->verticalScrollBar()->value(), 0);
        QCOMPARE(grid->table()->horizontalScrollBar()->value(), 0);
    }

    // Typing and the row buttons undo and redo step by step; each showing starts afresh.
    void undoAndRedo_data() { cancelWritesNothing_data(); }
    void undoAndRedo()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        // Both dialogs that makeEditor returns derive from TableEditor. The cast isn't checked at
        // run time, so a third kind of dialog would have to keep to that.
        auto *editor = static_cast<TableEditor *>(dlg.get());
        EditorGrid *grid = gridOf(*dlg, tls);
        const int col = tls ? 3 : 2;
        QVERIFY(!dlg->isWindowModified());
        clickCell(*grid, col, 1);
        type(*dlg, QStringLiteral("ab"));
        press(*dlg, Qt::Key_Return);
        QCOMPARE(grid->cells(col, 1), QStringLiteral("ab"));
        QVERIFY(dlg->isWindowModified());
        // The new row goes in at the current row 1 and pushes "ab" down to row 2. There are now
        // two steps to undo: the typed cell and the insert.
        click(*dlg, "Btn_InsRow");
        QCOMPARE(grid->cells(col, 2), QStringLiteral("ab"));

        press(*dlg, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid->cells(col, 1), QStringLiteral("ab"));
        QCOMPARE(grid->cells(col, 2), QString());
        // Both letters vanish together, as a cell is one step however many keys it took. Back at
        // the starting point the window must also stop counting as modified, or closing would ask
        // for nothing.
        press(*dlg, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid->cells(col, 1), QString());
        QVERIFY(!dlg->isWindowModified());
        QVERIFY(!editor->Is_Change());
        // Redo is tested with both of its shortcuts: Ctrl+Shift+Z brings back the text, Ctrl+Y the
        // inserted row.
        press(*dlg, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(grid->cells(col, 1), QStringLiteral("ab"));
        press(*dlg, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(grid->cells(col, 2), QStringLiteral("ab"));
        QVERIFY(dlg->isWindowModified());

        click(*dlg, "Btn_Cancel");
        dlg->show();
        // The undo steps must go with the showing they belong to; applied to a freshly loaded
        // table, they would bring back cells that Cancel gave up.
        QCOMPARE(editor->undoStack()->count(), 0);
        QVERIFY(!dlg->isWindowModified());
        QCOMPARE(grid->cells(col, 1), QString());
    }

    // Ctrl+V fills the current cell without F2; Delete empties the selected cells in one step.
    void pasteAndDeleteWithoutEditing_data() { cancelWritesNothing_data(); }
    void pasteAndDeleteWithoutEditing()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        const int col = tls ? 3 : 2;
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        clickCell(*grid, col, 1);
        press(*dlg, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid->cells(col, 1), QStringLiteral("pasted"));
        grid->setCells(col, 2, QStringLiteral("second"));
        // Shift+Down extends the selection from row 1 to row 2, so Delete has two cells to empty.
        press(*dlg, Qt::Key_Down, Qt::ShiftModifier);
        press(*dlg, Qt::Key_Delete);
        QCOMPARE(grid->cells(col, 1), QString());
        QCOMPARE(grid->cells(col, 2), QString());
        // A single undo has to bring back both texts; one step per cell would restore only one of
        // them.
        press(*dlg, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid->cells(col, 1), QStringLiteral("pasted"));
        QCOMPARE(grid->cells(col, 2), QStringLiteral("second"));
    }

    // A list cell opens its list on a click, on F4 and on Alt+Down; a choice is undone as one step.
    void listCellsOpenAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("F4") << "F4";
        QTest::newRow("Alt+Down") << "Alt+Down";
    }
    void listCellsOpenAtOnce()
    {
        QFETCH(QString, how);
        Fixture f;
        auto dlg = shownEditor(f, false);
        EditorGrid *grid = gridOf(*dlg, false);
        // The starting value is fixed so that one Down in the open list leads to a known choice:
        // "Float" follows "Int".
        grid->setCells(3, 1, QStringLiteral("Int"));
        if (how == u"click") {
            clickCell(*grid, 3, 1);
        } else {
            grid->setCurrent(3, 1);
            if (how == u"F4")
                press(*dlg, Qt::Key_F4);
            else
                press(*dlg, Qt::Key_Down, Qt::AltModifier);
        }
        QComboBox *list = nullptr;
        // The list is created when the cell opens, which may take a turn of the event loop, so the
        // test keeps trying instead of looking once. The same holds for its popup and for the
        // commit of the choice.
        QTRY_VERIFY((list = grid->table()->findChild<QComboBox *>()));
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_COMPARE(grid->cells(3, 1), QStringLiteral("Float"));
        press(*dlg, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid->cells(3, 1), QStringLiteral("Int"));
    }

    // Keys that move between cells never change one, whatever the column's kind: a list
    // changes only when open. The cell is reached by Tab out of its open neighbour, or its
    // list was opened and closed again with Escape.
    void navigationKeysKeepTheCells_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to"); // row 0: a later row of the same column
        // Each entry starts in row 2 of the given column. "to" is column, then row: {12, 2} for
        // End means the last column of the same row, and {3, 1} for Up the row above.
        const struct
        {
            const char *name;
            bool tls;
            int col;
            bool dismissed;
            Qt::Key key;
            QPoint to;
        } rows[] = {
            {"type, Down", false, 3, false, Qt::Key_Down, {3, 3}},
            {"type, Up", false, 3, false, Qt::Key_Up, {3, 1}},
            {"type, Tab", false, 3, false, Qt::Key_Tab, {4, 2}},
            {"type, Left", false, 3, false, Qt::Key_Left, {2, 2}},
            {"type, End", false, 3, false, Qt::Key_End, {12, 2}},
            {"type, PageUp", false, 3, false, Qt::Key_PageUp, {3, 1}},
            {"type, PageDown", false, 3, false, Qt::Key_PageDown, {3, 0}},
            {"type, list closed again, Down", false, 3, true, Qt::Key_Down, {3, 3}},
            {"start bit, Home", false, 7, false, Qt::Key_Home, {1, 2}},
            {"start bit, Down", false, 7, false, Qt::Key_Down, {7, 3}},
            {"start bit, list closed again, Home", false, 7, true, Qt::Key_Home, {1, 2}},
            {"conversion, Up", false, 8, false, Qt::Key_Up, {8, 1}},
            {"molt. factor, Down", false, 9, false, Qt::Key_Down, {9, 3}},
            {"molt. factor, PageUp", false, 9, false, Qt::Key_PageUp, {9, 1}},
            {"molt. factor, Home", false, 9, false, Qt::Key_Home, {1, 2}},
            {"enable, Down", false, 1, false, Qt::Key_Down, {1, 3}},
            {"enable, End", false, 1, false, Qt::Key_End, {12, 2}},
            {"read only, Up", false, 5, false, Qt::Key_Up, {5, 1}},
            {"name, Home", false, 2, false, Qt::Key_Home, {1, 2}},
            {"name, Down", false, 2, false, Qt::Key_Down, {2, 3}},
            {"length, Right", false, 4, false, Qt::Key_Right, {5, 2}},
            {"mnemonic, Home", false, 12, false, Qt::Key_Home, {1, 2}},
            {"certificate check box, Down", true, 1, false, Qt::Key_Down, {1, 3}},
            {"certificate check box, End", true, 1, false, Qt::Key_End, {3, 2}},
            {"certificate, Up", true, 2, false, Qt::Key_Up, {2, 1}},
            {"certificate, Home", true, 2, false, Qt::Key_Home, {1, 2}},
            {"certificate mnemonic, Home", true, 3, false, Qt::Key_Home, {1, 2}},
            {"certificate mnemonic, PageDown", true, 3, false, Qt::Key_PageDown, {3, 0}},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << row.tls << row.col << row.dismissed << int(row.key) << row.to;
    }
    void navigationKeysKeepTheCells()
    {
        QFETCH(bool, tls);
        QFETCH(int, col);
        QFETCH(bool, dismissed);
        QFETCH(int, key);
        QFETCH(QPoint, to);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        // The three rows hold different values, so a cell that takes over its neighbour's text or
        // steps to another choice shows up in the comparison.
        if (tls) {
            for (int r = 1; r <= 3; ++r)
                setCells(*grid, r, {"", QStringLiteral("cert %1").arg(r), QStringLiteral("peer %1").arg(r)});
            grid->setChecked(1, 2, false);
        } else {
            setCells(*grid, 1, kTemp);
            setCells(*grid, 2, {"Y", "Level", "Int", "4", "N", "10", "3", "None", "2,5", "N", "Y", "tank"});
            setCells(*grid, 3, {"N", "Alarm", "Digital (Bit)", "1", "Y", "20", "7", "Float to Int", "None"});
        }
        // The check states are added because a check box cell's text doesn't tell whether it is
        // set.
        auto cells = [&] {
            QStringList all;
            for (int r = 1; r <= 3; ++r)
                all << rowCells(*grid, r) << QString::number(grid->checked(1, r));
            return all;
        };
        const QStringList before = cells();
        // Opening the list and closing it with Escape can leave its widget in the cell with the
        // focus. The next key must still move between cells and not step through the choices.
        if (dismissed) {
            grid->setCurrent(col, 2);
            press(*dlg, Qt::Key_F4);
            QComboBox *list = nullptr;
            QTRY_VERIFY((list = grid->table()->findChild<QComboBox *>()) && list->view()->isVisible());
            QTest::keyClick(list->view(), Qt::Key_Escape);
            QTRY_VERIFY(!list->view()->isVisible());
        } else {
            // Out of an open neighbour: Tab from the left, Shift+Tab into the first column.
            const bool first = col == 1;
            // Column 7 is entered from 6 by Tab; column 1 has no left neighbour, so it is entered
            // from 2 by Shift+Tab.
            grid->setCurrent(first ? col + 1 : col - 1, 2);
            press(*dlg, Qt::Key_F2);
            press(*dlg, first ? Qt::Key_Backtab : Qt::Key_Tab, first ? Qt::ShiftModifier : Qt::NoModifier);
            // Confirms the starting cell; without it, a Tab that went astray would look like a
            // fault of the key under test.
            QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(col, 2));
        }
        press(*dlg, Qt::Key(key));
        // Leaving the grid commits a cell left open.
        dlg->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->setFocus();
        QCOMPARE(cells(), before);
        if (to.y() == 0) {
            QCOMPARE(grid->currentColumn(), to.x());
            // How far a page goes depends on the height of the window, so the test asks only for a
            // row below the starting one.
            QVERIFY(grid->currentRow() > 2);
        } else {
            QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), to);
        }
    }

    // Typing into a closed list picks the choice it names; the wheel then scrolls, Down moves on.
    void typingPicksAChoice()
    {
        Fixture f;
        auto dlg = shownEditor(f, false);
        EditorGrid *grid = gridOf(*dlg, false);
        // The old value differs from the typed one, so "5" can only come from the key press.
        grid->setCells(7, 2, QStringLiteral("3"));
        grid->setCurrent(7, 2);
        type(*dlg, QStringLiteral("5"));
        auto *list = grid->table()->findChild<QComboBox *>();
        QVERIFY(list && !list->view()->isVisible());
        QCOMPARE(list->currentText(), QStringLiteral("5"));
        // One notch downwards, sent straight to the closed list. A plain combo box would step to
        // the next choice, which would change the cell unnoticed while the user only wants to
        // scroll.
        QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        QCOMPARE(list->currentText(), QStringLiteral("5"));
        // With a typed choice pending, Down commits "5" and moves to row 3; it must not walk on
        // through the list.
        press(*dlg, Qt::Key_Down);
        QCOMPARE(grid->cells(7, 2), QStringLiteral("5"));
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(7, 3));
    }

    // Ctrl+S and Ctrl+Enter press OK, with the cell still being typed into saved too.
    void keysPressOk_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("key");
        for (bool tls : {false, true}) {
            const char *editor = tls ? "certificates" : "variables";
            QTest::addRow("%s, Ctrl+S", editor) << tls << int(Qt::Key_S);
            QTest::addRow("%s, Ctrl+Return", editor) << tls << int(Qt::Key_Return);
            QTest::addRow("%s, Ctrl+Enter", editor) << tls << int(Qt::Key_Enter);
        }
    }
    void keysPressOk()
    {
        QFETCH(bool, tls);
        QFETCH(int, key);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        if (tls)
            grid->setCells(2, 1, QStringLiteral("cert"));
        else
            setCells(*grid, 1, kTemp);
        // The last column of either grid is used, and its cell is left open on purpose: the
        // shortcut has to commit "typed" before the file is written.
        clickCell(*grid, tls ? 3 : 12, 1);
        type(*dlg, QStringLiteral("typed"));
        press(*dlg, Qt::Key(key), Qt::ControlModifier);
        // No message may appear, which also shows that the row passed validation with the late
        // text in it.
        QVERIFY(f.shown.isEmpty());
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(f.bytes(fileOf(f, tls)).contains("typed"));
    }

    // The buttons answer to Alt and their underlined letter.
    void mnemonicsPressTheButtons_data() { cancelWritesNothing_data(); }
    void mnemonicsPressTheButtons()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        EditorGrid *grid = gridOf(*dlg, tls);
        grid->setCells(3, 1, QStringLiteral("moved"));
        grid->setCurrent(2, 1);
        press(*dlg, Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(grid->cells(3, 2), QStringLiteral("moved")); // the button shows itself pressed first
        press(*dlg, Qt::Key_C, Qt::AltModifier);
        // Waits for the same reason as above: the button reacts to its shortcut with a short
        // delay.
        QTRY_VERIFY(!dlg->isVisible());
    }

    // A later showing opens at the size and place the editor was left at. The client's
    // rectangle is kept, frame aside: a window manager frames a new window after it is placed.
    void sizeAndPlaceAreRemembered_data() { cancelWritesNothing_data(); }
    void sizeAndPlaceAreRemembered()
    {
        QFETCH(bool, tls);
        Fixture f;
        QRect client;
        {
            // The inner block destroys the first editor, so the second one can know its place only
            // from the stored settings.
            auto dlg = shownEditor(f, tls);
            dlg->resize(700, 420);
            dlg->move(40, 50);
            // A window system may carry out a move later than it was asked for. Taking the
            // geometry too early would store a rectangle the window never settled in.
            QTRY_COMPARE(dlg->pos(), QPoint(40, 50));
            client = dlg->geometry();
            click(*dlg, "Btn_Cancel");
        }
        // The settings keep one rectangle per editor under its class name, so the two editors
        // don't overwrite each other's place.
        QCOMPARE(f.ws.Settings.WindowGeometry.value(tls ? "TFTLS_Server_Known_Cert" : "TFIEC61850_Variables"),
                 client);
        auto again = shownEditor(f, tls);
        QCOMPARE(again->geometry(), client);
        QCOMPARE(again->pos(), QPoint(40, 50));
    }

    // The window gives the focus back to the button that closed it; the keys belong in the grid.
    void keysReachTheGridOnEveryShowing_data() { cancelWritesNothing_data(); }
    void keysReachTheGridOnEveryShowing()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        // A real mouse click is used here because click() would not give the button the focus, and
        // that focus is what the next showing has to take away again.
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Btn_Cancel")), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        // A showing starts at column 1, so one step to the right makes column 2 current. If the
        // button still had the focus, neither this key nor the "z" would reach the grid.
        press(*dlg, Qt::Key_Right);
        type(*dlg, QStringLiteral("z"));
        press(*dlg, Qt::Key_Tab);
        QCOMPARE(gridOf(*dlg, tls)->cells(2, 1), QStringLiteral("z"));
    }

    // A screen smaller than the editor (the test screen is 800 wide) holds it whole.
    void editorFitsTheScreen_data() { cancelWritesNothing_data(); }
    void editorFitsTheScreen()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = shownEditor(f, tls);
        const QRect room = dlg->screen()->availableGeometry();
        // Guards the test itself: on a wide screen the variables editor with its 1155 pixels would
        // fit without being made smaller.
        QVERIFY(room.width() < 1000);
        // The frame counts too, since a title bar or border outside the screen would be out of the
        // user's reach.
        QVERIFY2(room.contains(dlg->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2").arg(dlg->width()).arg(dlg->height())));
    }

    void certificateWheelNotchScrollsOneRow()
    {
        Fixture f;
        TFTLS_Server_Known_Cert dlg(f.ctx);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QWidget *viewport = dlg.ASG->table()->viewport();
        QScrollBar *bar = dlg.ASG->table()->verticalScrollBar();
        const QPoint at = viewport->rect().center();
        // Qt reports one ordinary wheel notch as 120 units, and negative values scroll down. The
        // scroll bar counts in rows, so its value is the number of rows scrolled past.
        auto notch = [&](int delta) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        notch(-120);
        QCOMPARE(bar->value(), 1);
        // Finer wheels send parts of a notch. They must add up, -60 and -60 to one row, rather
        // than being rounded to a full row or lost.
        notch(-60); // half a notch waits for the other half
        QCOMPARE(bar->value(), 1);
        notch(-60);
        QCOMPARE(bar->value(), 2);
        notch(120);
        QCOMPARE(bar->value(), 1);
    }
};

// The test class is defined in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below; without it the program would not link.
QTEST_MAIN(TstEditors)
#include "tst_editors.moc"

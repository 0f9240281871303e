/*
 * Clicks the import and export buttons of the variables editor and the known-certificates editor,
 * then compares grids, messages and files with what should result. Each test makes a Fixture,
 * which answers message boxes and file choosers in code, fills `chosen` before the click that
 * needs it, and opens an editor on the Fixture's configuration. An import is expected to change
 * the grid alone until OK stores it, and a refused one to change nothing. The certificates are
 * made once in initTestCase() and shared by the tests that follow.
 */
#include "CertificateFixture.h"
#include "UiTestSupport.h"

#include "core/KnownCertList.h"
#include "core/VariableCsv.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "tableeditor/EditorGrid.h"
#include "ui/FileDialogs.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UTLS_Server_Known_Cert.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void csvImportFillsTheGridUnsaved();
    // Qt Test runs a slot ending in _data first, then calls the matching test once for each row it
    // added.
    void csvImportRefuses_data();
    void csvImportRefuses();
    void csvExportWritesTheGrid();
    void pemImportAndExport();
    void pemImportShowsTheRowsAdded();
    void choosersStartWhereTheLastOneWas();
    void pemImportRefuses_data();
    void pemImportRefuses();

private:
    // Made once: openssl takes a while.
    TestCertificates certs;
};

namespace {

using Row = TIEC61850_Var_Row;

// Name, length and position are the fields the tests vary; the rest stay fixed so that a row can
// be compared whole after a round trip.
Row variable(const QString &name, const QString &length, const QString &position)
{
    return {"Y", name, "Int", length, "N", position, "", "None", "None", "N", "N", ""};
}

// One editor over an open configuration; file choosers answered with `chosen`.
struct Fixture : PlantWorld
{
    // Read when a chooser asks, so a test can change it between two clicks. An empty list stands
    // for a chooser that was cancelled.
    QStringList chosen;
    QStringList starts; // where each chooser started
    QStringList shown;

    Fixture()
    {
        // Any question is answered with yes, and its text is kept in order of appearance.
        Messages::setResponder([this](Messages::Kind, const QString &text) {
            shown << text;
            return true;
        });
        FileDialogs::setResponder([this](FileDialogs::Kind, const QString &, const QString &) {
            // Noted while the chooser is being answered, which gives one entry per request,
            // cancelled ones included.
            starts << FileDialogs::lastStartPath();
            return chosen;
        });
    }
    ~Fixture()
    {
        // Both responders hold a pointer to this Fixture, so they have to go before it does. The
        // remembered folders are dropped too, or the next test would start its choosers there.
        Messages::setResponder(nullptr);
        FileDialogs::setResponder(nullptr);
        FileDialogs::forgetFolders();
    }
    template<typename Editor>
    std::unique_ptr<Editor> shown_()
    {
        // The caller owns the editor. Declared after the Fixture in each test, it is destroyed
        // first, while the context it was made from still exists.
        auto editor = std::make_unique<Editor>(ctx);
        showActive(editor.get());
        return editor;
    }
};

void click(QWidget &window, const char *button)
{
    auto *b = window.findChild<QPushButton *>(QLatin1String(button));
    // A failed QVERIFY leaves just this helper: the failure is recorded, but the calling test runs
    // on.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

QStringList names(const EditorGrid &grid, int count)
{
    // Callers ask for one row more than they expect to be filled, so the last entry, "", shows
    // that nothing follows.
    QStringList n;
    for (int r = 1; r <= count; ++r)
        n << grid.cells(2, r);
    return n;
}

} // namespace

void TestExchange::initTestCase()
{
    MAKE_TEST_CERTIFICATES(certs);
}

void TestExchange::csvImportFillsTheGridUnsaved()
{
    Fixture f;
    QVERIFY(saveVariableList(f.ws.IEC61850VariablesFile, {variable("old", "2", "0")}).ok);
    // The file's bytes before the import, compared again after the import and after Cancel.
    const QByteArray stored = f.dir.read("PROJECTS/Plant/IEC61850_Variables.xml");
    // Written with semicolons, so the import has to cope with that separator.
    f.dir.write("in.csv", variablesToCsv({variable("a", "4", "0"), variable("b", "2", "4")}, u';'));
    f.chosen = {f.dir.filePath("in.csv")};
    auto editor = f.shown_<TFIEC61850_Variables>();
    click(*editor, "Btn_ImportCsv");
    // "old" is gone: an import replaces the rows instead of adding to them.
    QCOMPARE(names(*editor->ACG, 3), (QStringList{"a", "b", ""}));
    QCOMPARE(editor->ACG->cells(4, 2), QStringLiteral("2"));
    QVERIFY(f.shown.isEmpty());
    QVERIFY(editor->Is_Change());
    QCOMPARE(f.dir.read("PROJECTS/Plant/IEC61850_Variables.xml"), stored);
    // One step of Undo takes the whole import back.
    QTest::keyClick(editor->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    // Being back at the stored rows also counts as unchanged, not as one more edit.
    QCOMPARE(names(*editor->ACG, 2), (QStringList{"old", ""}));
    QVERIFY(!editor->Is_Change());
    // Cancel drops it; OK stores it.
    click(*editor, "Btn_ImportCsv");
    click(*editor, "Btn_Cancel");
    QCOMPARE(f.dir.read("PROJECTS/Plant/IEC61850_Variables.xml"), stored);
    // The same editor is shown again after Cancel for the half that ends with OK.
    editor->show();
    click(*editor, "Btn_ImportCsv");
    click(*editor, "Btn_OK");
    QList<Row> rows;
    QVERIFY(loadVariableList(f.ws.IEC61850VariablesFile, rows).ok);
    // The comparison covers the two imported rows, whatever else the loaded list holds after them.
    QCOMPARE(rows.mid(0, 2), (QList<Row>{variable("a", "4", "0"), variable("b", "2", "4")}));
}

void TestExchange::csvImportRefuses_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message"); // after "<path>: "; empty: nothing shown

    const QByteArray header = variablesToCsv({}).mid(3);
    QTest::newRow("a rule the editor's OK refuses, with its line")
        << variablesToCsv({variable("a", "4", "0"), variable("b", "9", "4")})
        << QStringLiteral("Error row 2 (line 3)!! Length must be between 1 and 4");
    QTest::newRow("an unclosed quote") << QByteArray(header + "Y,\"a,Int\r\n") << QStringLiteral("line 2");
    QTest::newRow("no file chosen") << QByteArray() << QString();
}

void TestExchange::csvImportRefuses()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(saveVariableList(f.ws.IEC61850VariablesFile, {variable("old", "2", "0")}).ok);
    f.dir.write("in.csv", csv);
    // Without text the chooser returns no file, although in.csv has been written.
    if (!csv.isEmpty())
        f.chosen = {f.dir.filePath("in.csv")};
    auto editor = f.shown_<TFIEC61850_Variables>();
    click(*editor, "Btn_ImportCsv");
    QCOMPARE(names(*editor->ACG, 2), (QStringList{"old", ""}));
    QVERIFY(!editor->Is_Change());
    if (message.isEmpty()) {
        QVERIFY(f.shown.isEmpty());
        return;
    }
    QCOMPARE(f.shown.size(), 1);
    // The message gives the path in the platform's own form, so the separators are converted
    // before comparing.
    QVERIFY2(f.shown.first().startsWith(QDir::toNativeSeparators(f.dir.filePath("in.csv")) + ": "),
             qPrintable(f.shown.first()));
    QVERIFY2(f.shown.first().contains(message), qPrintable(f.shown.first()));
}

void TestExchange::csvExportWritesTheGrid()
{
    Fixture f;
    QVERIFY(saveVariableList(f.ws.IEC61850VariablesFile, {variable("a", "2", "0")}).ok);
    f.chosen = {f.dir.filePath("out.csv")};
    auto editor = f.shown_<TFIEC61850_Variables>();
    // What the grid holds now, typed and not yet saved.
    editor->ACG->setCurrent(2, 2);
    // Typed through the window like a user would, then committed by Tab, which takes the text from
    // the cell editor into the grid.
    for (QChar c : QStringLiteral("b"))
        QTest::keyClick(editor->windowHandle(), c.toLatin1());
    QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
    click(*editor, "Btn_ExportCsv");
    const Result<CsvVariables> read = variablesFromCsv(f.dir.read("out.csv"));
    QVERIFY(read.ok);
    QCOMPARE(read.value.rows.value(0).Name, QStringLiteral("a"));
    QCOMPARE(read.value.rows.value(1).Name, QStringLiteral("b"));
    // Writing the rows just read must give the same bytes, so nothing is lost or added on the way
    // through the file.
    QCOMPARE(f.dir.read("out.csv"), variablesToCsv(read.value.rows));
}

void TestExchange::pemImportAndExport()
{
    Fixture f;
    f.chosen = {certs.path("root.pem"), certs.path("server.pem")};
    auto editor = f.shown_<TFTLS_Server_Known_Cert>();
    click(*editor, "Btn_ImportPem");
    QCOMPARE(f.shown, QStringList{"Certificates added: 2, in rows 1 to 2."});
    f.shown.clear();
    EditorGrid &grid = *editor->ASG;
    // Blank space around the certificate is left out of the comparison, so just the text between
    // counts.
    QCOMPARE(grid.cells(2, 1).trimmed(), certs.text("root.pem").trimmed());
    QVERIFY(grid.checked(1, 1));
    QVERIFY(!grid.cells(3, 1).isEmpty()); // the subject's common name
    QVERIFY(!grid.cells(2, 2).isEmpty());
    QVERIFY(grid.cells(2, 3).isEmpty());
    // Nothing had been stored before, so a file here would mean that the import saved by itself.
    QVERIFY(!QFile::exists(f.ws.TLSKnownCertFile));
    // Undo takes both rows back at once.
    QTest::keyClick(editor->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(grid.cells(2, 1).isEmpty());
    QTest::keyClick(editor->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(grid.cells(2, 1).trimmed(), certs.text("root.pem").trimmed());

    // The current row's certificate, exactly as the row holds it.
    f.chosen = {f.dir.filePath("out.pem")};
    grid.setCurrent(2, 2);
    click(*editor, "Btn_ExportPem");
    QCOMPARE(QString::fromUtf8(f.dir.read("out.pem")), grid.cells(2, 2));
    // Row 3 is empty, so there is nothing to export. The list was cleared earlier and ends with
    // this one message, which shows that the export of row 2 gave none.
    grid.setCurrent(2, 3);
    click(*editor, "Btn_ExportPem");
    QCOMPARE(f.shown, QStringList{f.texts.text(1340)});
}

// A chooser starts beside the configuration with a name made from it, then in the folder last
// chosen from for that kind of file; the other kinds keep their own.
void TestExchange::choosersStartWhereTheLastOneWas()
{
    Fixture f;
    QVERIFY(QDir().mkpath(f.dir.filePath("exchange")));
    f.chosen = {f.dir.filePath("exchange/out.csv")};
    auto editor = f.shown_<TFIEC61850_Variables>();
    click(*editor, "Btn_ExportCsv");
    click(*editor, "Btn_ImportCsv");
    // The certificate chooser is cancelled: its starting folder is all this test needs from it.
    f.chosen.clear();
    auto certificates = f.shown_<TFTLS_Server_Known_Cert>();
    click(*certificates, "Btn_ImportPem");
    // Export and import of CSV share one remembered folder, though one saves and the other opens.
    // The certificate chooser has none yet and starts in the project folder.
    QCOMPARE(f.starts, (QStringList{QDir(f.ws.ProjectDir).filePath(f.ws.ProjectName + "-variables.csv"),
                                    f.dir.filePath("exchange"), f.ws.ProjectDir}));
}

// Rows added below the visible part are shown chosen, the first of them current.
void TestExchange::pemImportShowsTheRowsAdded()
{
    Fixture f;
    // Seven of the rows are filled, so the two imported certificates land in rows 8 and 9.
    QList<TKnown_Cert_Row> rows(kKnownCertRows);
    const QStringList stored{"root.pem", "server.pem", "other-root.pem", "weak.pem",
                             "ec.pem",   "k1.pem",     "pss.pem"};
    for (int n = 0; n < stored.size(); ++n)
        rows[n] = {true, certs.text(stored[n]), stored[n]};
    QVERIFY(saveKnownCertList(f.ws.TLSKnownCertFile, rows).ok);
    f.chosen = {certs.path("sha1.pem"), certs.path("eku-client.pem")};
    auto editor = f.shown_<TFTLS_Server_Known_Cert>();
    click(*editor, "Btn_ImportPem");
    QCOMPARE(f.shown, QStringList{"Certificates added: 2, in rows 8 to 9."});
    QCOMPARE(editor->ASG->currentRow(), 8);
    auto *table = editor->ASG->findChild<QTableWidget *>();
    QVERIFY(table);
    const QList<QTableWidgetSelectionRange> chosen = table->selectedRanges();
    QCOMPARE(chosen.size(), 1);
    // The grid counts its header as row 0 and the table does not, so grid rows 8 and 9 are table
    // rows 7 and 8.
    QCOMPARE(chosen.first().topRow(), 7);
    QCOMPARE(chosen.first().bottomRow(), 8);
    // The whole cell has to lie inside the viewport; a row cut off at the edge would fail.
    for (int r : {7, 8})
        QVERIFY2(table->viewport()->rect().contains(table->visualItemRect(table->item(r, 2))),
                 qPrintable(QString::number(r)));
}

void TestExchange::pemImportRefuses_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");
    // The first file is good and the second is not, so this row shows that one bad file refuses
    // the whole choice.
    QTest::newRow("a key") << QStringList{"root.pem", "server.key"} << "server.key: ";
    // An empty text is contained in any message, so this row asks for one message without checking
    // its words.
    QTest::newRow("the same certificate twice") << QStringList{"root.pem", "root.pem"} << "";
    // All eleven are the same certificate, so the limit must be reported ahead of the repetition.
    QTest::newRow("an eleventh row") << QStringList(11, "root.pem") << "limit of 10";
}

void TestExchange::pemImportRefuses()
{
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    Fixture f;
    for (const QString &file : files)
        f.chosen << certs.path(file);
    auto editor = f.shown_<TFTLS_Server_Known_Cert>();
    click(*editor, "Btn_ImportPem");
    // One message for the whole choice, not one for each file.
    QCOMPARE(f.shown.size(), 1);
    QVERIFY2(f.shown.first().contains(message), qPrintable(f.shown.first()));
    // Nothing of the files reaches the grid.
    QVERIFY(editor->ASG->cells(2, 1).isEmpty());
    QVERIFY(!editor->Is_Change());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"

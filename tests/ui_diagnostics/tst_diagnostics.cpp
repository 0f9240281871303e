/*
 * These tests drive the Diagnostics window and the main window's badge over a configuration that
 * is faulty on purpose. The fixture writes the files, starts the main window and fixes its clock,
 * so that findings about expiry do not depend on the day of the run. The window is modal: F8
 * returns only after it has closed, so the work inside is passed in as a function that leaves its
 * results in locals for comparison afterwards. The list is held against the command line's output,
 * then opened, sorted, filtered and refreshed; later tests cover compiling, parsing and the badge.
 */
#include "CertificateFixture.h"
#include "CliFixture.h"
#include "UiTestSupport.h"

#include "base/TextRules.h"
#include "base/Xml.h"
#include "core/Configuration.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "tableeditor/EditorGrid.h"
#include "ui/FileDialogs.h"
#include "fleet/Preflight.h"
#include "lint/Diagnostics.h"
#include "ui/UDiagnostics.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimeZone>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

class TestDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void listHoldsWhatTheCommandsPrint();
    void placeNamedByItsLabel_data();
    void placeNamedByItsLabel();
    void findingOpensItsCell_data();
    void findingOpensItsCell();
    void savingRefreshesTheList();
    void headsSortAndTheFilterHides();
    void compileWithSeriousFindingsAsks_data();
    void compileWithSeriousFindingsAsks();
    void eachFileParsedOnce_data();
    void eachFileParsedOnce();
    void expiryWindowFromTheOptions_data();
    void expiryWindowFromTheOptions();
    void badgeCountedBesideTheWindow();
};

namespace {

const QString kName = QStringLiteral("Plant");
// The same day is given to the lint command as --at, so that the window and the command judge
// certificates at one date.
const QDateTime kAt(QDate(2027, 3, 1), QTime(0, 0), QTimeZone::utc());

using Tweak = FaultTweak;

struct Faulty : MainFixture
{
    explicit Faulty(const Tweak &tweak = {})
    {
        // The faulty files and the settings naming Plant as the last project must be on disk
        // before start(), which opens that project.
        writeFaultyConfiguration(dir, kName, tweak);
        this->dir.write(
            QStringLiteral("Kestron.xml"),
            "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
        start();
        // F8 is a shortcut of the active window.
        showActive(window.get());
        // The clock can be set only once the window exists, by which time start-up has begun its
        // own count. The recount replaces that one with a count at the fixed time.
        window->setClock([] { return kAt; });
        window->refreshBadge();
    }
    // A responder may refer to a test's locals, so it must not stay installed after the test.
    ~Faulty() { FileDialogs::setResponder(nullptr); }
};

QTreeWidget *findingsList(QWidget *w)
{
    return w ? w->findChild<QTreeWidget *>(QStringLiteral("LV_Findings")) : nullptr;
}

QJsonArray commandJson(const TempWorkspace &tmp, const QStringList &args)
{
    const CliResult r = runIn(tmp, args + QStringList{"--format", "json"});
    // A configuration with findings makes the commands exit with 1. Another code only warns here;
    // output that is not JSON gives an empty array, which the caller's comparison then catches.
    if (r.exitCode != 1)
        qWarning("%s: exit %d: %s", qPrintable(args.join(' ')), r.exitCode, r.err.constData());
    return QJsonDocument::fromJson(r.out).array();
}

// Severity, file, place and text are joined just as the test joins the window's columns. The last
// column holds the code, two blanks and the text.
QString lineOf(const QJsonObject &o)
{
    return o.value("severity").toString() + " | " + o.value("file").toString() + " | "
           + o.value("where").toString() + " | " + o.value("code").toString() + "  "
           + o.value("text").toString();
}

// Opens the window with F8 and runs act on it.
void withDiagnostics(Faulty &f, const std::function<void(QWidget *)> &act)
{
    // The action is queued before the key press because keyClick does not return while the dialog
    // is open. A failed check in here ends only this helper; the calling test goes on, though it
    // is marked as failed.
    QWidget *seen = nullptr;
    onNextModal(act, &seen);
    QTest::keyClick(f.window.get(), Qt::Key_F8);
    QVERIFY(qobject_cast<TFDiagnostics *>(seen));
}

// The place is the label shown in the window, such as "Port", not the element's name in the file.
// The first match wins, and null means that there is none.
QTreeWidgetItem *itemAt(QTreeWidget *list, const QString &file, const QString &place)
{
    if (!list)
        return nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == file && list->topLevelItem(i)->text(2) == place)
            return list->topLevelItem(i);
    return nullptr;
}

void activate(QTreeWidget *list, QTreeWidgetItem *item, bool byEnter)
{
    // An item out of sight has no place in the viewport to click at, so it is scrolled in first.
    list->scrollToItem(item);
    if (byEnter) {
        list->setCurrentItem(item);
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // A double-click starts as a click, as a real one does.
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
}

void clickHead(QTreeWidget *list, int column)
{
    QHeaderView *head = list->header();
    // The viewport position allows for sideways scrolling, and the middle of the section keeps
    // clear of the edges, where a press would resize it.
    const QPoint at(head->sectionViewportPosition(column) + head->sectionSize(column) / 2,
                    head->height() / 2);
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, at);
}

QStringList shownColumn(const QTreeWidget *list, int column)
{
    QStringList cells;
    // The filter hides items and leaves them in the list, so hidden ones are skipped. Items are
    // read in their present sort order.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isHidden())
            cells << list->topLevelItem(i)->text(column);
    return cells;
}

} // namespace

void TestDiagnostics::listHoldsWhatTheCommandsPrint()
{
    Faulty f;
    // The window lists validation first and lint after it; the two outputs are joined in that
    // order because the comparison below includes the order.
    QJsonArray expected = commandJson(f.dir, {"check", kName, "--all"});
    const QJsonArray lint = commandJson(f.dir, {"lint", kName, "--at", "2027-03-01"});
    for (const QJsonValue &v : lint)
        expected.append(v);
    QStringList expectedLines;
    int serious = 0;
    for (const QJsonValue &v : expected) {
        expectedLines << lineOf(v.toObject());
        serious += v.toObject().value("severity").toString() == u"serious";
    }
    // The fixture holds what it promises: validation, lint of each file, warnings.
    QVERIFY2(expected.size() >= 10 && serious >= 7 && expected.size() - serious == 2,
             qPrintable(expectedLines.join('\n')));

    const QString jsonPath = f.dir.filePath("found.json");
    const QString textPath = f.dir.filePath("found.txt");
    // Export is clicked twice and gets the JSON path first, then the text path. Both times the
    // same filter is offered, so the format written follows the name chosen. A third request would
    // get no file.
    QStringList asked{jsonPath, textPath};
    FileDialogs::setResponder([&](FileDialogs::Kind kind, const QString &, const QString &filter) {
        return kind == FileDialogs::Kind::Save && filter.contains("*.json") && !asked.isEmpty()
                   ? QStringList{asked.takeFirst()}
                   : QStringList{};
    });
    QStringList shown;
    withDiagnostics(f, [&](QWidget *w) {
        QTreeWidget *list = findingsList(w);
        QVERIFY(list);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            // The window names the place by its label, the file's name below in the tooltip.
            shown << QStringLiteral("%1 | %2 | %3 | %4")
                         .arg(item->text(0), item->text(1), filesNameOf(item, 2), item->text(3));
        }
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(w->findChild<QPushButton *>("Btn_Export"), Qt::LeftButton);
    });
    // This comes from before any heading is clicked, so it also fixes the order in which the
    // window first shows its findings.
    QCOMPARE(shown, expectedLines);

    QFile json(jsonPath);
    QVERIFY(json.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(json.readAll()).array(), expected);
    QStringList textLines;
    for (const QJsonValue &v : expected)
        textLines << v["code"].toString() + "  " + v["file"].toString() + ": " + v["where"].toString() + ": "
                         + v["text"].toString();
    // Compared byte for byte: UTF-8, plain line feeds and one at the end. The JSON above is
    // compared by content, so its layout is free.
    QCOMPARE(f.dir.read("found.txt"), (textLines.join('\n') + '\n').toUtf8());

    QCOMPARE(f.find<QLabel>("L_Diagnostics")->text(), QStringLiteral("%1 serious, 2 warnings").arg(serious));
}

Q_DECLARE_METATYPE(Tweak)

void TestDiagnostics::placeNamedByItsLabel_data()
{
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("filesName");

    QTest::newRow("element by the form's label")
        << Tweak([](ParGenData &p, auto &) { p.IEC61850_Server_Name_Of_Server.clear(); }) << "ParGen.xml"
        << "Name of Server"
        << "IEC61850_Server_Name_Of_Server";
    QTest::newRow("an address's octet by its number")
        << Tweak([](ParGenData &p, auto &) { p.IEC61850_Server_IP3 = QStringLiteral("300"); }) << "ParGen.xml"
        << "IP Address, byte 3"
        << "IEC61850_Server_IP3";
    // rows counts from 0 and the places from 1, so rows[3] is reported as row 4.
    QTest::newRow("a row's attribute by the grid's header")
        << Tweak([](ParGenData &, auto &rows) { rows[3].MultiplicationFactor = QStringLiteral("x"); })
        << "IEC61850_Variables.xml"
        << "row 4: Molt. Factor"
        << "row 4: MultiplicationFactor";
}

void TestDiagnostics::placeNamedByItsLabel()
{
    QFETCH(Tweak, tweak);
    QFETCH(QString, file);
    QFETCH(QString, shown);
    QFETCH(QString, filesName);
    Faulty f(tweak);
    QStringList tip;
    withDiagnostics(f, [&](QWidget *w) {
        QTreeWidgetItem *item = itemAt(findingsList(w), file, shown);
        QVERIFY2(item, qPrintable(shown));
        tip = toolTipLines(item, 2);
    });
    // Exactly two lines: the label as shown and the file's name for it.
    QCOMPARE(tip, QStringList({shown, filesName}));
}

void TestDiagnostics::findingOpensItsCell_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("focus"); // the control's name, or "column,row" of the grid's current cell

    QTest::newRow("port rule, double-click") << "ParGen.xml"
                                             << "Port" << false << "TFParGen"
                                             << "E_IEC61850_Server_Port";
    QTest::newRow("poll time rule in the last panel, Enter") << "ParGen.xml"
                                                             << "Poll Time (seconds)" << true << "TFParGen"
                                                             << "E_NTP_Poll_Time";
    QTest::newRow("missing key") << "ParGen.xml"
                                 << "Key" << false << "TFParGen"
                                 << "E_TLS_Server_Key";
    // Focus "4,2" is column 4 in grid row 2; grid rows count like the places do, with the first
    // data row at 1. A finding about a whole row, like the two below, is expected to land in
    // column 2.
    QTest::newRow("Length rule of row 2") << "IEC61850_Variables.xml"
                                          << "row 2: Length" << false << "TFIEC61850_Variables"
                                          << "4,2";
    QTest::newRow("row 3 shares bytes, Enter") << "IEC61850_Variables.xml"
                                               << "row 3" << true << "TFIEC61850_Variables"
                                               << "2,3";
    QTest::newRow("certificate row 1") << "TLS_Known_Cert.xml"
                                       << "row 1" << false << "TFTLS_Server_Known_Cert"
                                       << "2,1";
}

void TestDiagnostics::findingOpensItsCell()
{
    QFETCH(QString, file);
    QFETCH(QString, place);
    QFETCH(bool, byEnter);
    QFETCH(QString, editor);
    QFETCH(QString, focus);
    Faulty f;
    QString openedName;
    QString focused;
    withDiagnostics(f, [&](QWidget *w) {
        QTreeWidget *list = findingsList(w);
        QTreeWidgetItem *item = itemAt(list, file, place);
        QVERIFY2(item, qPrintable(place));
        // This second action is queued from inside the first and runs in the editor's own event
        // loop once activate() opens it. The helper then rejects the editor, which brings control
        // back to the line after activate().
        onNextModal([&](QWidget *opened) {
            QVERIFY(opened);
            openedName = opened->objectName();
            // The table editors hold a grid, where the current cell counts; the form has none, so
            // there the focused control is looked at.
            if (auto *grid = opened->findChild<EditorGrid *>()) {
                focused = QStringLiteral("%1,%2").arg(grid->currentColumn()).arg(grid->currentRow());
                QCOMPARE(opened->focusWidget(), grid->table());
            } else {
                focused = opened->focusWidget() ? opened->focusWidget()->objectName() : QString();
                // Scrolled into sight inside its unfolded panel.
                QVERIFY(opened->focusWidget()->isVisible());
                // isVisible() stays true for a control scrolled out of sight; only an empty
                // visible region gives that away.
                QVERIFY(!opened->focusWidget()->visibleRegion().isEmpty());
            }
        });
        activate(list, item, byEnter);
    });
    QCOMPARE(openedName, editor);
    QCOMPARE(focused, focus);
}

void TestDiagnostics::headsSortAndTheFilterHides()
{
    Faulty f;
    const QString serious = f.texts.text(1306);
    QStringList up, down, bySeverity, filtered;
    QString topFile, openedName;
    int all = 0;
    withDiagnostics(f, [&](QWidget *w) {
        QTreeWidget *list = findingsList(w);
        all = list->topLevelItemCount();
        // The first click on a heading sorts upwards and the second downwards.
        clickHead(list, 2);
        up = shownColumn(list, 2);
        clickHead(list, 2);
        down = shownColumn(list, 2);
        clickHead(list, 0);
        bySeverity = shownColumn(list, 0);
        // Enter opens the finding of the row as sorted.
        clickHead(list, 1);
        // Two clicks sort the files downwards, which puts TLS_Known_Cert.xml on top. Opening the
        // top row must then lead to the certificate editor and not to the finding that was first
        // before sorting.
        clickHead(list, 1);
        topFile = list->topLevelItem(0)->text(1);
        onNextModal([&](QWidget *opened) { openedName = opened ? opened->objectName() : QString(); });
        activate(list, list->topLevelItem(0), true);

        auto *filter = w->findChild<QLineEdit *>("E_Filter");
        QTest::mouseClick(filter, Qt::LeftButton);
        // Typed in capitals although the places read "row 2", so the filter has to ignore case.
        QTest::keyClicks(filter, "ROW 2");
        filtered = shownColumn(list, 2);
        // Emptying the filter must bring every row back.
        QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(filter, Qt::Key_Delete);
        QCOMPARE(shownColumn(list, 2).size(), all);
    });
    QStringList sorted = up;
    // A stable sort leaves an ordered list as it is, so any difference means that the window
    // ordered the places by another rule than compareAsRead.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return compareAsRead(a, b) < 0; });
    QCOMPARE(up, sorted);
    // A column of equal texts would pass as sorted in both directions.
    QVERIFY(up.first() != up.last());
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(down.first(), sorted.first());
    // The serious ones first, whatever the words sort as.
    QCOMPARE(bySeverity.lastIndexOf(serious), bySeverity.count(serious) - 1);
    QCOMPARE(topFile, QStringLiteral("TLS_Known_Cert.xml"));
    QCOMPARE(openedName, QStringLiteral("TFTLS_Server_Known_Cert"));
    QVERIFY(!filtered.isEmpty() && filtered.size() < all);
    for (const QString &place : filtered)
        QVERIFY2(place.startsWith("row 2"), qPrintable(place));
}

void TestDiagnostics::savingRefreshesTheList()
{
    Faulty f;
    // Messages are recorded instead of shown, so none can block the run, and the empty log at the
    // end shows that saving raised none.
    MessageLog log;
    int before = 0;
    bool portListed = true;
    withDiagnostics(f, [&](QWidget *w) {
        QTreeWidget *list = findingsList(w);
        before = list->topLevelItemCount();
        onNextModal([&](QWidget *form) {
            auto *port = form->findChild<QLineEdit *>("E_IEC61850_Server_Port");
            QCOMPARE(form->focusWidget(), port);
            // Selecting everything first makes the typed digits replace the faulty port instead of
            // adding to it.
            QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(port, "102");
            // The form saves only once both of its rules pass.
            auto *poll = form->findChild<QLineEdit *>("E_NTP_Poll_Time");
            poll->setFocus();
            QTest::keyClick(poll, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(poll, "60");
            QTest::mouseClick(form->findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        });
        activate(list, itemAt(list, "ParGen.xml", "Port"), false);
        // Both corrected rules, port and poll time, must be gone while the Diagnostics window's
        // own function is still running, that is without opening the window again.
        QCOMPARE(list->topLevelItemCount(), before - 2);
        portListed = itemAt(list, "ParGen.xml", "Port") != nullptr;
    });
    QVERIFY(log.shown.isEmpty());
    QVERIFY(before > 0);
    QVERIFY(!portListed);
}

void TestDiagnostics::compileWithSeriousFindingsAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps the images unmade") << false;
    QTest::newRow("Yes compiles") << true;
}

void TestDiagnostics::compileWithSeriousFindingsAsks()
{
    QFETCH(bool, answer);
    Faulty f;
    MessageLog log;
    log.answer = answer;
    QWidget *opened = nullptr;
    // Compiling is expected to open a dialog; this notes which one and closes it so that the click
    // can return.
    onNextModal([](QWidget *) {}, &opened);
    QTest::mouseClick(f.find<QPushButton>("Btn_CreateBin"), Qt::LeftButton);
    // When the answer is No, no dialog opens and the queued action is still waiting. It has to run
    // before the test ends, because it writes to the local variable opened.
    QTest::qWait(20);
    // value(0) gives an empty entry when nothing was logged, so the test fails here instead of
    // reading past the end of the list.
    QCOMPARE(log.shown.value(0).first, Messages::Kind::Question);
    QCOMPARE(log.shown.value(0).second, f.texts.text(37));
    QCOMPARE(QFile::exists(f.dir.filePath("PROJECTS/Plant/bin/bank1.bin")), answer);
    QCOMPARE(opened != nullptr, answer);
}

namespace {

// Counted by bare file name, whatever folder the file is in.
QHash<QString, int> g_parsed;

void countParse(const QString &path)
{
    ++g_parsed[QFileInfo(path).fileName()];
}

} // namespace

void TestDiagnostics::eachFileParsedOnce_data()
{
    QTest::addColumn<std::function<void(Faulty &)>>("pass");
    QTest::newRow("badge") << std::function<void(Faulty &)>([](Faulty &f) { f.window->refreshBadge(); });
    QTest::newRow("Diagnostics window") << std::function<void(Faulty &)>([](Faulty &f) {
        withDiagnostics(f, [](QWidget *w) { QVERIFY(findingsList(w)->topLevelItemCount() > 0); });
    });
    // The refused verdict shows that the check really read the faulty configuration, so the parse
    // counts below mean something.
    QTest::newRow("pre-flight row") << std::function<void(Faulty &)>([](Faulty &f) {
        const QList<RowCheck> checks =
            preflight(f.ws, f.texts, {{1, kName, "127.0.0.1", 0, true}}, {false, {}, kAt});
        QCOMPARE(checks.first().verdict, RowVerdict::Refused);
    });
    // As `lint` does it: the configuration read, then every check of it.
    QTest::newRow("lint") << std::function<void(Faulty &)>([](Faulty &f) {
        const Result<Configuration> c = loadConfiguration(f.ws);
        QVERIFY(c.ok);
        QVERIFY(!lintConfiguration(c.value, kAt).value.isEmpty());
    });
}

// The validation, lint and the compile read one model: each file is parsed once a pass.
void TestDiagnostics::eachFileParsedOnce()
{
    QFETCH(std::function<void(Faulty &)>, pass);
    Faulty f;
    MessageLog log;
    // Starting the fixture parses the files as well. The counts are cleared after it, and the
    // observer is set just around the pass, so that only the pass is measured.
    g_parsed.clear();
    const XmlLoadObserver before = setXmlLoadObserver(countParse);
    pass(f);
    // Restored before the checks, since a failing check leaves the test at once.
    setXmlLoadObserver(before);
    // Exactly one: a file that the pass never reads fails just like one that it reads twice.
    for (const char *file : {"ParGen.xml", "IEC61850_Variables.xml", "TLS_Known_Cert.xml"})
        QVERIFY2(g_parsed.value(file) == 1,
                 qPrintable(QStringLiteral("%1 parsed %2 times").arg(file).arg(g_parsed.value(file))));
}

void TestDiagnostics::expiryWindowFromTheOptions_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("warned");
    // The same certificates are used in both rows, so only the option decides whether the warning
    // appears.
    QTest::newRow("0 days") << 0 << false;
    QTest::newRow("ten years") << 3650 << true;
}

// The window and the badge warn as far ahead as the options say.
void TestDiagnostics::expiryWindowFromTheOptions()
{
    QFETCH(int, days);
    QFETCH(bool, warned);
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    // The fixture's constructor applies this change while writing the files, so the certificates
    // have to be made before it.
    Faulty f([&](ParGenData &p, QList<TIEC61850_Var_Row> &) {
        p.TLS_Server_Server_Certificate = certs.text("server.pem");
        p.TLS_Server_Root_Certificate = certs.text("root.pem");
        p.TLS_Server_Key = certs.text("server.key");
    });
    // Set after the main window has started: the option must be read when the Diagnostics window
    // opens, not just once at start-up.
    f.ws.Settings.ExpiringDays = days;
    bool found = false;
    withDiagnostics(f, [&](QWidget *w) {
        QTreeWidget *list = findingsList(w);
        // A missing list counts as no warning found.
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            found |= list->topLevelItem(i)->text(3).startsWith("L0433  expires on ");
    });
    QCOMPARE(found, warned);
}

// The badge is counted on a thread of its own while the window is made: shown when done, the
// same as a count on the window's thread; one overtaken by a newer count never shows; a window
// closed meanwhile waits for it.
void TestDiagnostics::badgeCountedBesideTheWindow()
{
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    // The plain fixture is used because Faulty recounts the badge itself and would overtake the
    // start-up count that is tested here.
    MainFixture f;
    writeFaultyConfiguration(f.dir, kName, [&](ParGenData &p, QList<TIEC61850_Var_Row> &) {
        p.TLS_Server_Server_Certificate = certs.text("server.pem");
        p.TLS_Server_Root_Certificate = certs.text("root.pem");
        p.TLS_Server_Key = certs.text("server.key");
    });
    f.dir.write("Kestron.xml",
                "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
    f.start();
    // The result of the count arrives through the event loop, which this wait keeps running until
    // the window reports its start-up work as done.
    QTRY_VERIFY(!f.window->property("startupWorkPending").toBool());
    QLabel *badge = f.find<QLabel>("L_Diagnostics");
    QVERIFY(badge->isVisible());
    const QString counted = badge->text();
    // This count runs on the window's thread and must give the same words as the one made beside
    // it.
    f.window->refreshBadge();
    QCOMPARE(badge->text(), counted);

    // Started again, then overtaken before its result arrives.
    f.window.reset();
    f.start();
    // The option changes while the start-up count may still be under way. The recount therefore
    // gives another text, and the two results can be told apart.
    f.ws.Settings.ExpiringDays = 3650;
    f.window->refreshBadge();
    badge = f.find<QLabel>("L_Diagnostics");
    const QString newer = badge->text();
    QVERIFY(newer != counted); // ten years warn of every certificate
    // Events are handled so that a late result could be delivered; the badge must keep the newer
    // text.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(badge->text(), newer);

    f.ws.Settings.ExpiringDays = DefaultExpiringDays;
    // The window is destroyed right after it starts, with its count possibly still running.
    // Nothing is compared: the test passes if closing neither crashes nor hangs.
    f.start();
    f.window.reset();
}

QTEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"

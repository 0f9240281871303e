/*
 * Drives the fleet update window with key presses and mouse clicks and reads the result from its
 * grid, status label, progress bar and saved reports. FleetWindow prepares the workspace on disk,
 * loads it and only then builds the window on that shared context. Runs that reach devices go
 * through an echo object owned by the test, and CancellingEcho uses that call to press keys in the
 * middle of a run. In the grid, column 0 holds the mark or outcome, column 2 the address, column 4
 * the read-back box and column 5 the note. Tests that expect no message box check that the message
 * log stayed empty.
 */
#include "FleetFixture.h"
#include "ManualClock.h"
#include "UiTestSupport.h"

#include "fleet/FleetReport.h"
#include "ui/UFleetUpdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProgressBar>
#include <QTableWidget>
#include <QtTest>

class TestUiFleet : public QObject
{
    Q_OBJECT

private slots:
    void buildAndCheck();
    void addThenEscape();
    void loadRunCancel();
    void refusedStartTouchesNothing();
    void badFile();
    void headsSortRowsWithTheirMarksAndTheFilterHides();
    void openedFromMainWindow();
};

namespace {

// Clicks Cancel as the given host is tested, while the run lets events through.
class CancellingEcho : public HostEcho
{
public:
    // Address whose echo sets off the key press and clicks. The two pointers below belong to the
    // window under test, which has to outlive the run.
    QString cancelAt;
    QPushButton *cancel = nullptr;
    QWidget *window = nullptr;
    // Becomes true when Escape left the window visible and close() was turned down as well.
    bool ignoredClose = false;
    EchoReply echo(const QString &host, const QByteArray &payload, int timeoutMs) override
    {
        // An enabled Cancel button is the sign that a run is on and not yet cancelled.
        if (host == cancelAt && cancel && cancel->isEnabled()) {
            // Escape and close() come before Cancel, so both meet a run that nobody has asked to
            // stop yet.
            QTest::keyClick(window, Qt::Key_Escape);
            ignoredClose = window->isVisible() && !window->close();
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        // The echo is still carried out, so the device during which Cancel came can finish; the
        // run stops before the next one.
        return HostEcho::echo(host, payload, timeoutMs);
    }
};

struct FleetWindow : UiWorld
{
    // As a member of the derived struct it is destroyed before the UiWorld base, whose context it
    // was built on.
    std::unique_ptr<TFFleetUpdate> window;
    explicit FleetWindow(const QByteArray &updaterBody = "exit 0")
    {
        // The order counts: startUp reads the folder that writeFleetWorkspace fills, and the
        // window is built on what startUp loaded.
        writeFleetWorkspace(dir, updaterBody);
        startUp(ws, texts, dir.path());
        window = std::make_unique<TFFleetUpdate>(ctx);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // The type defaults to QPushButton, so buttons need only their name. An unknown name gives a
    // null pointer, which the callers here do not expect.
    template<typename T = QPushButton>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    void click(const char *button) const { QTest::mouseClick(find(button), Qt::LeftButton); }
    QTableWidget *grid() const { return find<QTableWidget>("ASG_Fleet"); }
    // Reads top to bottom in the order now shown, hidden rows included. Each cell of the column
    // must have an item.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << grid()->item(r, c)->text();
        return out;
    }
    // Typed key by key to what has the focus (the grid's cell, then the editor the first key
    // opened), then on to the next cell.
    static void type(const QString &text, Qt::Key then)
    {
        // The focus is looked up again for each character, because the first one opens an editor
        // that takes the focus from the grid.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), then);
        QCoreApplication::processEvents(); // the delegate commits Return queued
    }
};

} // namespace

void TestUiFleet::buildAndCheck()
{
    FleetWindow f;
    MessageLog log;
    f.click("Btn_Add");
    FleetWindow::type("Plant", Qt::Key_Tab);
    FleetWindow::type("127.0.0.5", Qt::Key_Return);
    f.click("Btn_Add");
    FleetWindow::type("Nope", Qt::Key_Tab);
    // The trailing space is deliberate: the address must still be recognised as the one on the
    // first row.
    FleetWindow::type("127.0.0.5 ", Qt::Key_Return);
    // Enter checks, it never starts.
    QTest::keyClick(f.window.get(), Qt::Key_Return);
    QCOMPARE(f.column(0), (QStringList{"flagged", "refused"}));
    QVERIFY(f.column(5)[0].contains("after the update the device answers at 127.0.0.1"));
    // One row can fail for several reasons, and the tool tip carries both of them. Row numbers in
    // messages count from 1, so "row 1" is grid row 0.
    const QString hint = f.grid()->item(1, 5)->toolTip();
    QVERIFY2(hint.contains("configuration not found: Nope") && hint.contains("the address is also on row 1"),
             qPrintable(hint));
    QCOMPARE(f.find<QLabel>("L_Status")->text(), "0 ready, 1 flagged, 1 refused");
    QVERIFY(fakeUpdaterRuns(f.dir.path()).isEmpty());

    // An edit makes the marks stale; Remove takes the chosen row.
    f.grid()->setCurrentCell(1, 1);
    f.click("Btn_Remove");
    // The first field is 0 because the row was typed in and did not come from a line of a file.
    QCOMPARE(f.window->rows(), (QList<FleetRow>{{0, "Plant", "127.0.0.5", 0, true}}));
    QCOMPARE(f.column(0), QStringList{""});
    QVERIFY(log.shown.isEmpty());
}

// Add goes to the new row's Address cell when a configuration is open; Escape right after
// leaves the window as it does anywhere else in it.
void TestUiFleet::addThenEscape()
{
    FleetWindow f;
    MessageLog log;
    // Set after the window was built, so Add has to look at the open configuration when clicked,
    // not at construction.
    f.ws.ProjectName = "Plant";
    QTest::mouseClick(f.find("Btn_Add"), Qt::LeftButton);
    QCOMPARE(f.grid()->currentRow(), 0);
    QCOMPARE(f.grid()->currentColumn(), 2);
    // isAncestorOf() is false for the grid itself, hence the second comparison; the focus may be
    // on the grid or on an editor inside it.
    QVERIFY(f.grid()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == f.grid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!f.window->isVisible());
    QVERIFY(log.shown.isEmpty());
}

void TestUiFleet::headsSortRowsWithTheirMarksAndTheFilterHides()
{
    FleetWindow f;
    MessageLog log;
    // The addresses are picked so that text order and numeric order differ: as text .10 comes
    // before .2 and .9, by number it comes last. Option and read-back differ too, so values left
    // behind by a moving row would show.
    f.window->setRows({{0, "Plant", "127.0.0.10", 1, false},
                       {0, "Nope", "127.0.0.9", 2, true},
                       {0, "Plant", "127.0.0.2", 0, true}});
    QTest::keyClick(f.window.get(), Qt::Key_Return);
    const QStringList marks = f.column(0);
    QHeaderView *head = f.grid()->horizontalHeader();
    // A header section is no widget of its own, so the click is aimed at its centre: a section
    // starting at 100 and 80 wide is hit at 140. Mouse events of a scroll area go to its viewport,
    // whose coordinates sectionViewportPosition() gives.
    const auto clickHead = [&](int column) {
        const QPoint at(head->sectionViewportPosition(column) + head->sectionSize(column) / 2,
                        head->height() / 2);
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, at);
    };
    clickHead(2);
    QCOMPARE(f.column(2), (QStringList{"127.0.0.2", "127.0.0.9", "127.0.0.10"}));
    QCOMPARE(f.window->rows(), (QList<FleetRow>{{0, "Plant", "127.0.0.2", 0, true},
                                                {0, "Nope", "127.0.0.9", 2, true},
                                                {0, "Plant", "127.0.0.10", 1, false}}));
    // The marks of the check stay with their rows.
    QCOMPARE(f.column(0), (QStringList{marks[2], marks[1], marks[0]}));
    // The second click on the same head turns the order round, which puts the "Nope" row in the
    // middle, at row 1, for the filter below.
    clickHead(2);
    QCOMPARE(f.column(2), (QStringList{"127.0.0.10", "127.0.0.9", "127.0.0.2"}));

    auto *filter = f.find<QLineEdit>("E_Filter");
    QTest::mouseClick(filter, Qt::LeftButton);
    // Typed in lower case against "Nope", so the match must ignore case. The other rows are
    // hidden, not removed.
    QTest::keyClicks(filter, "nope");
    QCOMPARE(f.grid()->isRowHidden(0), true);
    QCOMPARE(f.grid()->isRowHidden(1), false);
    QCOMPARE(f.grid()->isRowHidden(2), true);
    QVERIFY(log.shown.isEmpty());
}

void TestUiFleet::loadRunCancel()
{
    FleetWindow f(failingFor("127.0.0.3", 6));
    MessageLog log;
    // Separated by semicolons, where the other test of loading uses commas; both have to be read.
    f.dir.write("fleet.csv", "Configuration;Address;Option;ReadBack\n"
                             "Plant;127.0.0.1;2;N\nPlant;127.0.0.2;2;Y\nPlant;127.0.0.3;1;Y\n"
                             "Plant;127.0.0.4;2;Y\nPlant;127.0.0.5;2;Y\n");
    f.window->setOpenChooser([&f] { return f.dir.filePath("fleet.csv"); });
    f.click("Btn_Load");
    QCOMPARE(f.column(2), (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
    QCOMPARE(f.find<QComboBox>("CB_Option_3")->currentIndex(), 1);
    QCOMPARE(f.grid()->item(0, 4)->checkState(), Qt::Unchecked);

    CancellingEcho echo;
    // The echo and the window share this clock, so the time a silent device uses up is also the
    // time the window measures for it.
    ManualClock clock; // a silent device's 5 s pass without waiting
    echo.silent.insert("127.0.0.2");
    echo.clock = &clock;
    echo.cancelAt = "127.0.0.4";
    echo.cancel = f.find("Btn_Cancel");
    echo.window = f.window.get();
    f.window->setEchoClient(&echo);
    f.window->setClock(&clock);
    QVERIFY(!echo.cancel->isEnabled());
    // The run takes place inside this click, which returns when the run has ended; the checks
    // below need no waiting.
    f.click("Btn_Start");

    // The first device passes, the second stays silent, the third's updater exits with 6, the
    // fourth finishes although Cancel came during its echo, and the fifth is never started.
    QCOMPARE(f.column(0), (QStringList{"ok", "unreachable", "updater failed", "ok", "not run"}));
    QVERIFY(f.column(5)[2].contains("exit code 6"));
    QCOMPARE(f.window->reports()[1].seconds, 5.33); // on the test clock, exactly
    QVERIFY(!f.grid()->item(0, 0)->icon().isNull());
    QVERIFY(echo.ignoredClose);
    QVERIFY(f.window->isVisible());
    // Progress counts devices dealt with, failed ones included: 4 of 5, although only 2 are ok.
    QCOMPARE(f.find<QProgressBar>("PB_Fleet")->value(), 4);
    QCOMPARE(f.find<QProgressBar>("PB_Fleet")->maximum(), 5);
    QCOMPARE(f.find<QLabel>("L_Status")->text(), "2 of 5 devices ok");
    // The unreachable device and the one after Cancel got no updater, which leaves three runs.
    QCOMPARE(fakeUpdaterRuns(f.dir.path()).size(), 3);
    QVERIFY(f.find("Btn_Start")->isEnabled() && f.grid()->isEnabled());
    QVERIFY(!echo.cancel->isEnabled());
    QVERIFY(log.shown.isEmpty());

    f.window->setSaveChooser([&f] { return f.dir.filePath("report.json"); });
    f.click("Btn_Save_Report");
    const QJsonArray report = QJsonDocument::fromJson(f.dir.read("report.json")).array();
    // Devices that were not run stay in the report, so it has as many entries as the grid has
    // rows.
    QCOMPARE(report.size(), 5);
    QCOMPARE(report[4].toObject()["Outcome"].toString(), "not run");
    QCOMPARE(report[2].toObject()["Exit_Code"].toInt(), 6);
}

void TestUiFleet::refusedStartTouchesNothing()
{
    FleetWindow f;
    MessageLog log;
    f.window->setRows({{2, "Plant", "127.0.0.1", 2, true}, {3, "Broken", "127.0.0.2", 2, true}});
    // This object notes the hosts it is asked for; an empty list afterwards shows that not even an
    // echo was sent.
    HostEcho echo;
    f.window->setEchoClient(&echo);
    f.click("Btn_Start");
    QCOMPARE(log.texts(), QStringList{"The checks refused a device: no device was touched."});
    // The good row keeps the mark of the check, as no run took place that could replace it.
    QCOMPARE(f.column(0), (QStringList{"ready", "refused"}));
    QVERIFY(echo.hosts.isEmpty());
    QVERIFY(fakeUpdaterRuns(f.dir.path()).isEmpty());
    // The report says so too.
    f.window->setSaveChooser([&f] { return f.dir.filePath("r.csv"); });
    f.click("Btn_Save_Report");
    // The cells between option and outcome stay empty, since nothing was measured for a device
    // that was not touched.
    QVERIFY(f.dir.read("r.csv").contains("127.0.0.2,Broken,2,,,,,,,refused"));
}

void TestUiFleet::badFile()
{
    FleetWindow f;
    MessageLog log;
    // A row is in the list before loading, so that a failed load which cleared or half filled it
    // would be noticed.
    f.window->setRows({{2, "Plant", "127.0.0.1", 2, true}});
    f.dir.write("fleet.csv", "Configuration,Address\nPlant,127.0.0.1\nPlant,127.0.0\n");
    f.window->setOpenChooser([&f] { return f.dir.filePath("fleet.csv"); });
    f.click("Btn_Load");
    QCOMPARE(log.shown.size(), 1);
    // Only the end is compared, because what comes before the line number is not fixed by this
    // test.
    QVERIFY2(log.texts().first().endsWith("line 3: \"127.0.0\" is not a numeric IPv4 address"),
             qPrintable(log.texts().first()));
    QCOMPARE(f.window->rows().size(), 1); // the list as it was
}

void TestUiFleet::openedFromMainWindow()
{
    MainFixture m;
    m.start();
    QWidget *seen = nullptr;
    QString title;
    // Must be set up before the click, which opens a modal window and does not return until that
    // is closed. The title is taken inside the callback, while the window is open.
    onNextModal([&title](QWidget *w) { title = w ? w->windowTitle() : QString(); }, &seen);
    m.click("Btn_Fleet");
    QVERIFY(qobject_cast<TFFleetUpdate *>(seen));
    QCOMPARE(title, "Fleet Update");
    QCOMPARE(m.find<QPushButton>("Btn_Fleet")->text(), "Fleet update\u2026");
}

QTEST_MAIN(TestUiFleet)
#include "tst_ui_fleet.moc"

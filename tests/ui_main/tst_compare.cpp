/*
 * Checks that the comparison window agrees with the command line's diff and names differences in
 * the user's words. Each data row changes a default Content; writePair saves the default as A and
 * the changed one as B, along with the settings that make A the open configuration. Only then may
 * the main window start, because it reads those settings at start-up. withCompare goes from the
 * open list to the comparison and runs the test's checks while that window is up, and the values
 * collected there are compared after it has closed.
 */
#include "CliFixture.h"
#include "UiTestSupport.h"

#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

class TestCompare : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function with the _data suffix first and then runs the test once per row
    // it added.
    void windowShowsWhatDiffPrints_data();
    void windowShowsWhatDiffPrints();
    void rowsNamedAsTheUserKnowsThem_data();
    void rowsNamedAsTheUserKnowsThem();
};

namespace {

// Only the name and the position vary, so two lists differ just where a test changes them.
TIEC61850_Var_Row variable(const QString &name, const QString &position)
{
    return {"Y", name, "Int", "2", "N", position, "", "None", "None", "N", "N", ""};
}

// The parts of a configuration the tests vary. A default-built Content is side A, so a data row
// needs to set only what should differ in B.
struct Content
{
    ParGenData parGen = defaultParGen();
    // Three rows, so that two can be swapped while c stays in place, the last can be removed as
    // row 3, and an appended one becomes row 4.
    QList<TIEC61850_Var_Row> variables{variable("a", "0"), variable("b", "2"), variable("c", "4")};
    QList<TKnown_Cert_Row> known;
};

// Creates the folder, then saves the three files into it. The chain stops at the first save that
// fails, and qFatal ends the run, because comparing a half-written configuration would tell
// nothing.
void write(const TempWorkspace &dir, const QString &name, const Content &c)
{
    const QString path = dir.makeConfiguration(name);
    if (!Save_ParGen(path + "/ParGen.xml", c.parGen).ok
        || !saveVariableList(path + "/IEC61850_Variables.xml", c.variables).ok
        || !saveKnownCertList(path + "/TLS_Known_Cert.xml", c.known).ok)
        qFatal("cannot write %s", qPrintable(name));
}

// Compares A with B in the window, opened from the open configuration's list, and runs act on it.
void withCompare(MainFixture &f, const std::function<void(QWidget *)> &act)
{
    // Each handler is armed before the click that opens its window, since the click returns only
    // after the handler has run. That is why the second one is set up inside the first, just ahead
    // of Btn_Compare.
    onNextModal([&](QWidget *open) {
        auto *list = open->findChild<QListWidget *>("ListBox1");
        list->setCurrentItem(list->findItems("B", Qt::MatchExactly).first());
        onNextModal([&](QWidget *compare) {
            // In a handler, QVERIFY leaves the handler alone: the failure is recorded, but the
            // calling test goes on to its own checks.
            QVERIFY(compare);
            act(compare);
            // The key goes to the list, not the window, to show that the list lets Escape through
            // to close the comparison.
            QTest::keyClick(compare->findChild<QTreeWidget *>("LV_Differences"), Qt::Key_Escape);
            QVERIFY(!compare->isVisible());
        });
        QTest::mouseClick(open->findChild<QPushButton *>("Btn_Compare"), Qt::LeftButton);
    });
    f.click("Btn_Open");
}

// Call this before MainFixture::start: the settings file written here is what opens A, and B must
// be there to be picked from the list.
void writePair(MainFixture &f, const Content &second)
{
    write(f.dir, "A", Content());
    write(f.dir, "B", second);
    f.dir.write("Kestron.xml",
                "<Conf_Settings><lastproj><projectname>A</projectname></lastproj></Conf_Settings>");
}

} // namespace

// Lets a Content travel through the test table as a QVariant. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Content)

void TestCompare::windowShowsWhatDiffPrints_data()
{
    QTest::addColumn<Content>("second");
    // Whether the built images are compared too: by --images on the command line, by CB_Images in
    // the window.
    QTest::addColumn<bool>("images");
    // Expected number of differences, or -1 where only the agreement of window and command line
    // matters.
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reaches"); // the device: the images differ

    Content same;
    QTest::newRow("equal") << same << false << 0 << false;
    // Swapping the first two rows counts as two differences, a and b, while c keeps its row.
    Content moved;
    moved.variables = {variable("b", "2"), variable("a", "0"), variable("c", "4")};
    QTest::newRow("moved row") << moved << false << 2 << true;
    // The same word is searched for in the cells at the end of the test, so the two must stay
    // alike.
    Content secret;
    secret.parGen.IEC61850_Server_Password = QStringLiteral("hunter2");
    QTest::newRow("changed secret") << secret << false << 1 << true;
    Content known;
    known.known = {{true, QStringLiteral("not a certificate"), QStringLiteral("peer")}};
    // With TLS off the known list stays off the device.
    QTest::newRow("changed certificate") << known << false << 1 << false;
    Content port;
    port.parGen.IEC61850_Server_Port = QStringLiteral("103");
    QTest::newRow("different images") << port << true << -1 << true;
}

void TestCompare::windowShowsWhatDiffPrints()
{
    QFETCH(Content, second);
    QFETCH(bool, images);
    QFETCH(int, count);
    QFETCH(bool, reaches);
    MainFixture f;
    writePair(f, second);
    QStringList args{"diff", "A", "B"};
    if (images)
        args << "--images";
    const CliResult diff = runIn(f.dir, args);
    // The exit code tells whether the device is affected, not whether anything was printed:
    // "changed certificate" prints one line and still exits with 0.
    QCOMPARE(diff.exitCode, reaches ? 1 : 0);
    // Skipping empty parts makes no output an empty list, and keeps the last line break from
    // adding an entry.
    QStringList expected = QString::fromUtf8(diff.out).split('\n', Qt::SkipEmptyParts);
    if (count >= 0)
        QCOMPARE(expected.size(), count);
    f.start();
    QStringList shown;
    QStringList headers;
    QString cells;
    QString summary;
    withCompare(f, [&](QWidget *compare) {
        auto *differences = compare->findChild<QTreeWidget *>("LV_Differences");
        QCOMPARE(compare->focusWidget(), differences);
        // Ticked before the rows are read, because the tick changes what the list holds.
        if (images)
            QTest::mouseClick(compare->findChild<QCheckBox *>("CB_Images"), Qt::LeftButton);
        for (int c = 0; c < differences->columnCount(); ++c)
            headers << differences->headerItem()->text(c);
        for (int i = 0; i < differences->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = differences->topLevelItem(i);
            // The places by their labels, the files' names for them below in the tooltips.
            shown << item->text(0) + ": " + filesNameOf(item, 1) + ": ";
            for (int c = 0; c < differences->columnCount(); ++c)
                cells += item->text(c) + '\n';
        }
        summary = compare->findChild<QLabel *>("L_Count")->text();
    });
    // Each side's column is headed by its configuration's name.
    QCOMPARE(headers.mid(2, 2), QStringList({"A", "B"}));
    // Compared before the loop, which uses the same index for both lists.
    QCOMPARE(shown.size(), expected.size());
    // Only the beginning of a printed line, file and place, is compared with the window's row.
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(expected[i].startsWith(shown[i]), qPrintable(expected[i] + " / " + shown[i]));
    const int n = int(expected.size());
    // One difference has a text of its own, apart from several. "moved row" reaches the device
    // with n = 2 and takes 1368; "changed certificate" does not, and with n = 1 takes 1093. With
    // none, 1369 is shown without a number.
    const int counted = reaches ? (n == 1 ? 1374 : 1368) : (n == 1 ? 1093 : 1092);
    QCOMPARE(summary, n == 0 ? f.texts.text(1369) : f.texts.text(counted).arg(n));
    // Secrets stay secrets in the window as on the command line.
    QVERIFY(!cells.contains("hunter2"));
}

void TestCompare::rowsNamedAsTheUserKnowsThem_data()
{
    QTest::addColumn<Content>("second");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("sides"); // A's cell, then B's
    QTest::addColumn<QString>("note");
    // Below them in the tooltips, where the window names a field otherwise than the files.
    QTest::addColumn<QString>("placeName");
    QTest::addColumn<QString>("noteName");
    QTest::addColumn<bool>("cut"); // the place is wider than its column

    Content server;
    server.parGen.IEC61850_Server_Name_Of_Server = QStringLiteral("North");
    QTest::newRow("cause by the form's label")
        << server << "IEC 61850 name of server"
        << "\"Gateway\" | \"North\""
        << "(from ParGen.xml: Name of Server: \"Gateway\" → \"North\")"
        << ""
        << "(from ParGen.xml: IEC61850_Server_Name_Of_Server: \"Gateway\" → \"North\")" << false;
    // The cells show the value in effect, "1", while the note quotes the file, where the same
    // factor is "None".
    Content factor;
    factor.variables[0].MultiplicationFactor = QStringLiteral("2");
    QTest::newRow("cause by the grid's header")
        << factor << "variable a: factor"
        << "\"1\" | \"2\""
        << "(from IEC61850_Variables.xml: a: Molt. Factor: \"None\" → \"2\")"
        << ""
        << "(from IEC61850_Variables.xml: a: MultiplicationFactor: \"None\" → \"2\")" << false;
    Content keyPassword;
    keyPassword.parGen.TLS_Server_Key_Password = QStringLiteral("hunter2");
    QTest::newRow("secret by its label") << keyPassword << "server key password"
                                         << "changed, not shown | changed, not shown"
                                         << "(from ParGen.xml: Key Password: changed)"
                                         << ""
                                         << "(from ParGen.xml: TLS_Server_Key_Password: changed)" << false;
    // Takes away c, the third row; the rows are counted from 1 in the cells and the note.
    Content removed;
    removed.variables.removeLast();
    QTest::newRow("row only in A") << removed << "variable c"
                                   << "row 3 | not there"
                                   << "(from IEC61850_Variables.xml: c: removed, was row 3)"
                                   << ""
                                   << "" << false;
    // The name is long enough to overflow the place column, which the cut flag expects.
    Content added;
    const QString name = QStringLiteral("pressure of the north pump station's second inlet, in bar");
    added.variables.append(variable(name, "6"));
    QTest::newRow("long row only in B") << added << "variable " + name << "not there | row 4"
                                        << "(from IEC61850_Variables.xml: " + name + ": added as row 4)"
                                        << ""
                                        << "" << true;
}

void TestCompare::rowsNamedAsTheUserKnowsThem()
{
    QFETCH(Content, second);
    QFETCH(QString, place);
    QFETCH(QString, sides);
    QFETCH(QString, note);
    QFETCH(QString, placeName);
    QFETCH(QString, noteName);
    QFETCH(bool, cut);
    MainFixture f;
    writePair(f, second);
    f.start();
    QStringList rows;
    QStringList names;
    QString tip;
    bool wider = false;
    withCompare(f, [&](QWidget *compare) {
        auto *differences = compare->findChild<QTreeWidget *>("LV_Differences");
        // tip and wider keep the values of the last row; the comparison of rows below makes sure
        // that there is just one.
        for (int i = 0; i < differences->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = differences->topLevelItem(i);
            rows << item->text(1) + ": " + item->text(2) + " | " + item->text(3) + ": " + item->text(4);
            names << filesNameOf(item, 1) + ": " + filesNameOf(item, 4);
            tip = toolTipLines(item, 1).join(QString());
            // Text and column are both measured in pixels, so this is true exactly when the place
            // does not fit its column.
            wider = differences->fontMetrics().horizontalAdvance(item->text(1)) > differences->columnWidth(1);
        }
    });
    QCOMPARE(rows, QStringList{place + ": " + sides + ": " + note});
    // An empty name in the table means that the files use the same words as the window, so the
    // shown text is expected again.
    const auto orShown = [](const QString &name, const QString &shown) {
        return name.isEmpty() ? shown : name;
    };
    QCOMPARE(names, QStringList{orShown(placeName, place) + ": " + orShown(noteName, note)});
    // A cut place is whole in its tooltip.
    QCOMPARE(wider, cut);
    QCOMPARE(tip, place + placeName);
}

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"

/*
 * Opens the Inventory window over four small configurations and checks its row order, filter,
 * numeric sorting and CSV export. Each test builds its own Fleet, which writes the configurations
 * to disk, starts the main window and fixes its clock, then hands a callback to withInventory. The
 * callback runs while the modal window is open; what the window leaves behind, such as the opened
 * configuration or the exported file, is checked after it has closed. The certificates are made
 * once and shared by all the tests.
 */
#include "CertificateFixture.h"
#include "CliFixture.h"
#include "UiTestSupport.h"

#include "core/ParGen.h"
#include "core/VariableList.h"
#include "ui/FileDialogs.h"
#include "ui/UInventory.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

// The Inventory window, driven from the main window with keys and clicks.
class TestInventory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filterAndOpen();
    void numbersSortAsNumbers();
    void exportIsTheCommandsCsv();

private:
    // Filled by initTestCase, which Qt Test runs before the other slots, so each Fleet can read
    // the PEM texts from it.
    TestCertificates m_certs;
};

namespace {

// One instant serves as the window's clock and as the command's --at, so output that depends on
// the time can match byte for byte.
const QDateTime kAt = QDateTime::currentDateTimeUtc().addSecs(3600);

struct Fleet : MainFixture
{
    Fleet(const TestCertificates &certs)
    {
        Init_Workspace(ws, dir.path());
        texts.Build_Default_Texts();
        configuration("Plain", {}, {}, 2);
        // Server and Short differ in their root certificate and not in the server one, so their
        // order in the list rests on the root's expiry alone.
        configuration("Server", certs.text("server.pem"), certs.text("root.pem"), 10);
        configuration("Short", certs.text("server.pem"), certs.text("root-short.pem"), 0);
        dir.makeConfiguration("Broken");
        // Neither element is closed, so the XML cannot be parsed and this configuration becomes
        // the unreadable row.
        dir.write("PROJECTS/Broken/ParGen.xml", "<Par_Gen><IEC61850_Server_IP1>");
        start();
        window->setClock([] { return kAt; });
    }

    void configuration(const QString &name, const QString &server, const QString &root, int variables)
    {
        const QString d = dir.makeConfiguration(name);
        ParGenData p = defaultParGen();
        p.TLS_Server_Server_Certificate = server;
        p.TLS_Server_Root_Certificate = root;
        QList<TIEC61850_Var_Row> rows(kVariableRows);
        // Each variable is 2 long and starts at 2 * n, so none overlap: v0 starts at 0 and v9 at
        // 18. The rows after them keep their default values.
        for (int n = 0; n < variables; ++n)
            rows[n] = {"Y",    QStringLiteral("v%1").arg(n),
                       "Int",  "2",
                       "N",    QString::number(2 * n),
                       "",     "None",
                       "None", "N",
                       "N",    ""};
        // qFatal ends the whole program, so no test goes on with a half-written configuration.
        if (!Save_ParGen(d + "/ParGen.xml", p).ok
            || !saveVariableList(d + "/IEC61850_Variables.xml", rows).ok)
            qFatal("cannot write %s", qPrintable(name));
    }

    // Opens the window from its button and runs act on it.
    void withInventory(const std::function<void(TFInventory *, QTreeWidget *)> &act)
    {
        bool ran = false;
        // The handler must be in place before the click, because the modal window holds up click()
        // until it closes. The flag then shows that the window came up and was of the right type.
        onNextModal([&](QWidget *w) {
            auto *inventory = qobject_cast<TFInventory *>(w);
            QVERIFY(inventory);
            act(inventory, inventory->findChild<QTreeWidget *>("LV_Inventory"));
            ran = true;
        });
        click("Btn_Inventory");
        QVERIFY(ran);
    }
};

// Goes from top to bottom, so the result shows the sort order as well as what the filter leaves;
// filtered rows stay in the tree, hidden.
QStringList visibleNames(QTreeWidget *list)
{
    QStringList names;
    for (int n = 0; n < list->topLevelItemCount(); ++n)
        if (!list->topLevelItem(n)->isHidden())
            names << list->topLevelItem(n)->text(0);
    return names;
}

} // namespace

void TestInventory::initTestCase()
{
    MAKE_TEST_CERTIFICATES(m_certs);
}

void TestInventory::filterAndOpen()
{
    Fleet f(m_certs);
    f.withInventory([&](TFInventory *w, QTreeWidget *list) {
        // The short root expires first; the rows without a certificate, then the unreadable one, last.
        QCOMPARE(visibleNames(list), QStringList({"Short", "Server", "Plain", "Broken"}));
        QVERIFY(!list->topLevelItem(3)->text(list->columnCount() - 1).isEmpty());
        auto *filter = w->findChild<QLineEdit *>("E_Filter");
        filter->setFocus();
        QTest::keyClicks(filter, "pla");
        QCOMPARE(visibleNames(list), QStringList{"Plain"});
        QTest::keyClick(filter, Qt::Key_Return);
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(f.line2(), QStringLiteral("Plain"));
}

void TestInventory::numbersSortAsNumbers()
{
    Fleet f(m_certs);
    f.withInventory([&](TFInventory *, QTreeWidget *list) {
        // The column is looked up by its heading, so the test survives a change of column order;
        // -1 remains if no heading matches.
        int variables = -1;
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->headerItem()->text(c) == f.texts.text(3232))
                variables = c;
        QVERIFY(variables >= 0);
        // The section has to be scrolled into view first, or the click would land outside the
        // header's viewport.
        list->scrollTo(list->model()->index(0, variables));
        QHeaderView *header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(variables) + 10, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), variables);
        QStringList counts;
        for (int n = 0; n < list->topLevelItemCount(); ++n)
            counts << list->topLevelItem(n)->text(variables);
        // "10" after "2", and the unreadable row's empty cell first.
        QCOMPARE(counts, QStringList({"", "0", "2", "10"}));
    });
}

void TestInventory::exportIsTheCommandsCsv()
{
    Fleet f(m_certs);
    const QString path = f.dir.path() + "/inventory.csv";
    // Answers only a save dialog that offers *.csv; another kind of dialog gets an empty list, so
    // no file would be written.
    FileDialogs::setResponder([&](FileDialogs::Kind kind, const QString &, const QString &filter) {
        return kind == FileDialogs::Kind::Save && filter.contains("*.csv") ? QStringList{path}
                                                                           : QStringList{};
    });
    f.withInventory([&](TFInventory *w, QTreeWidget *) {
        QTest::mouseClick(w->findChild<QPushButton *>("Btn_Export"), Qt::LeftButton);
    });
    FileDialogs::setResponder(nullptr);
    // Opened without the Text flag, so the line endings are compared too.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const CliResult cli =
        runIn(f.dir, {"inventory", "--format", "csv", "--at", kAt.toString(Qt::ISODateWithMs)});
    QCOMPARE(cli.exitCode, 1);
    QCOMPARE(file.readAll(), cli.out);
}

QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"

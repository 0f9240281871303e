#include "CliFixture.h"
#include "UiTestSupport.h"

#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

class TestCompare : public QObject
{
    Q_OBJECT

private slots:
    void windowShowsWhatDiffPrints_data();
    void windowShowsWhatDiffPrints();
};

namespace {

TIEC61850_Var_Row variable(const QString &name, const QString &position)
{
    return {"Y", name, "Int", "2", "N", position, "", "None", "None", "N", "N", ""};
}

struct Content
{
    ParGenData parGen = defaultParGen();
    QList<TIEC61850_Var_Row> variables{variable("a", "0"), variable("b", "2"), variable("c", "4")};
    QList<TKnown_Cert_Row> known;
};

void write(const TempWorkspace &dir, const QString &name, const Content &c)
{
    const QString path = dir.makeConfiguration(name);
    if (!Save_ParGen(path + "/ParGen.xml", c.parGen).ok
        || !saveVariableList(path + "/IEC61850_Variables.xml", c.variables).ok
        || !saveKnownCertList(path + "/TLS_Known_Cert.xml", c.known).ok)
        qFatal("cannot write %s", qPrintable(name));
}

} // namespace

Q_DECLARE_METATYPE(Content)

void TestCompare::windowShowsWhatDiffPrints_data()
{
    QTest::addColumn<Content>("second");
    QTest::addColumn<bool>("images");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reaches"); // the device: the images differ

    Content same;
    QTest::newRow("equal") << same << false << 0 << false;
    Content moved;
    moved.variables = {variable("b", "2"), variable("a", "0"), variable("c", "4")};
    QTest::newRow("moved row") << moved << false << 2 << true;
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
    write(f.dir, "A", Content());
    write(f.dir, "B", second);
    f.dir.write("Kestron.xml",
                "<Conf_Settings><lastproj><projectname>A</projectname></lastproj></Conf_Settings>");
    QStringList args{"diff", "A", "B"};
    if (images)
        args << "--images";
    const CliResult diff = runIn(f.dir, args);
    QCOMPARE(diff.exitCode, reaches ? 1 : 0);
    const QStringList expected = QString::fromUtf8(diff.out).split('\n', Qt::SkipEmptyParts);
    if (count >= 0)
        QCOMPARE(expected.size(), count);
    f.start();
    QStringList shown;
    QString summary;
    onNextModal([&](QWidget *open) {
        auto *list = open->findChild<QListWidget *>("ListBox1");
        list->setCurrentItem(list->findItems("B", Qt::MatchExactly).first());
        onNextModal([&](QWidget *compare) {
            QVERIFY(compare);
            auto *differences = compare->findChild<QTreeWidget *>("LV_Differences");
            QCOMPARE(compare->focusWidget(), differences);
            if (images)
                QTest::mouseClick(compare->findChild<QCheckBox *>("CB_Images"), Qt::LeftButton);
            for (int i = 0; i < differences->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = differences->topLevelItem(i);
                shown << item->text(0) + ": " + item->text(1) + ": " + item->text(2);
            }
            summary = compare->findChild<QLabel *>("L_Count")->text();
            QTest::keyClick(differences, Qt::Key_Escape);
            QVERIFY(!compare->isVisible());
        });
        QTest::mouseClick(open->findChild<QPushButton *>("Btn_Compare"), Qt::LeftButton);
    });
    f.click("Btn_Open");
    QCOMPARE(shown, expected);
    const int n = int(expected.size());
    const int counted = reaches ? (n == 1 ? 1374 : 1368) : (n == 1 ? 1093 : 1092);
    QCOMPARE(summary, n == 0 ? f.texts.text(1369) : f.texts.text(counted).arg(n));
    // Secrets stay secrets in the window as on the command line.
    QVERIFY(!shown.join('\n').contains("hunter2"));
}

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"

#include "CliFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Making configurations from the command line: the New dialog's rules and messages.
class TestCliConfigurations : public QObject
{
    Q_OBJECT

private slots:
    void create_data();
    void create();
};

namespace {

// The folders under PROJECTS, and every file below them.
QStringList projectEntries(const TempWorkspace &tmp)
{
    QStringList entries;
    const QDir projects(tmp.filePath(QStringLiteral("PROJECTS")));
    QDirIterator it(projects.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << projects.relativeFilePath(it.next());
    entries.sort();
    return entries;
}

} // namespace

void TestCliConfigurations::create_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QStringList>("entries"); // under PROJECTS afterwards
    const QStringList existing{"Plant", "Plant/bin"};
    QTest::newRow("created") << "Line 7" << 0 << QByteArray()
                             << QStringList{"Line 7", "Line 7/bin", "Plant", "Plant/bin"};
    QTest::newRow("non-ASCII") << "Grüße" << 0 << QByteArray()
                               << QStringList{"Grüße", "Grüße/bin", "Plant", "Plant/bin"};
    QTest::newRow("exists") << "Plant" << 1
                            << QByteArray("Error! Name project is not valid because directory already exists\n")
                            << existing;
    QTest::newRow("exists in another case")
        << "PLANT" << 1 << QByteArray("Error! Name project is not valid because directory already exists\n")
        << existing;
    QTest::newRow("dot") << "." << 1
                         << QByteArray("Error! Name project is not valid because directory already exists\n")
                         << existing;
    QTest::newRow("path") << "a/b" << 1 << QByteArray("Error! Name project is not valid\n") << existing;
    QTest::newRow("empty") << "" << 1 << QByteArray("Error! Name Project is not valid\n") << existing;
}

void TestCliConfigurations::create()
{
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    QFETCH(QStringList, entries);
    TempWorkspace tmp;
    tmp.makeConfiguration(QStringLiteral("Plant"));
    const QByteArray settings = tmp.read(QStringLiteral("Kestron.xml"));
    const CliResult r = runIn(tmp, {QStringLiteral("create"), name});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.err, err);
    if (exitCode == 0)
        QCOMPARE(r.out, QDir::toNativeSeparators(tmp.filePath("PROJECTS/" + name)).toUtf8() + "\n");
    QCOMPARE(projectEntries(tmp), entries);
    QCOMPARE(tmp.read(QStringLiteral("Kestron.xml")), settings);
}

QTEST_GUILESS_MAIN(TestCliConfigurations)
#include "tst_cli_configurations.moc"

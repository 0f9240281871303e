#include "FileTree.h"
#include "TestSupport.h"

#include "core/Workspace.h"
#include "text/TextTable.h"

#include <QDir>
#include <QtTest>

class TestHostileInputs : public QObject
{
    Q_OBJECT

private slots:
    void configurationNames_data();
    void configurationNames();
};


void TestHostileInputs::configurationNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message"); // TextTable index of the refusal; -1 created
    QTest::newRow("absolute") << "/tmp/x" << 105;
    QTest::newRow("dot dot") << ".." << 106;
    QTest::newRow("upwards") << "../outside" << 106;
    QTest::newRow("upwards, backslash") << "..\\outside" << 105;
    QTest::newRow("both separators") << "a/b\\c" << 105;
    QTest::newRow("drive letter") << "C:\\Windows" << 105;
    QTest::newRow("control characters") << QStringLiteral("a\tb\x01\x1b[31m") << -1;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + "b" << 105;
    QTest::newRow("300 characters") << QString(300, u'n') << 105;
    QTest::newRow("differs only in case") << "EXISTING" << 106;
    QTest::newRow("markup") << "<b>x</b>" << 105;
    QTest::newRow("markup without separators") << "<i>x<\\i>" << 105;
}

// Nothing is created, opened or read outside PROJECTS, whatever the name.
void TestHostileInputs::configurationNames()
{
    QFETCH(QString, name);
    QFETCH(int, message);
    TempWorkspace tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    tmp.makeConfiguration("Existing");
    tmp.write("outside/ParGen.xml", "<Par_Gen/>");
    const QStringList before = filesBelow(tmp.path());

    const CreateOutcome outcome = Create_Configuration(ws, name);
    QCOMPARE(createOutcomeMessage(outcome), message);
    QStringList after = filesBelow(tmp.path());
    if (outcome == CreateOutcome::Created) {
        QCOMPARE(QFileInfo(ws.ProjectDir).absolutePath(), QFileInfo(ws.ProjectsDir).absoluteFilePath());
        after.removeAll(ws.ProjectDir);
        after.removeAll(ws.ProjectDir + "/bin");
    }
    QCOMPARE(after, before);
    QVERIFY(!QFileInfo::exists("/tmp/x") || QFileInfo("/tmp/x").lastModified().secsTo(QDateTime::currentDateTime()) > 5);

    Workspace other;
    Init_Workspace(other, tmp.path());
    if (outcome != CreateOutcome::Created)
        QVERIFY(!openConfiguration(other, name) || name.compare("EXISTING") == 0);
}

QTEST_GUILESS_MAIN(TestHostileInputs)
#include "tst_hostile_inputs.moc"

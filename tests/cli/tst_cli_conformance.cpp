#include "CliFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// A public collection of XML test documents, each placed as ParGen.xml and compiled
// through the command line: a document that is not well-formed never becomes an image.
class TestCliConformance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void notWellFormedIsRefused_data();
    void notWellFormedIsRefused();
    void wellFormedCompiles_data();
    void wellFormedCompiles();

private:
    void addDocuments(const QString &folder, bool withDoctype);
};

namespace {

const QString kName = QStringLiteral("Conf");
const QByteArray kOld = "earlier image";

CliResult compileAs(const TempWorkspace &tmp, const QString &document)
{
    writeConfiguration(tmp, kName, {});
    QFile::copy(document, tmp.filePath("PROJECTS/Conf/ParGen.xml"));
    tmp.write("PROJECTS/Conf/bin/bank1.bin", kOld);
    tmp.write("PROJECTS/Conf/bin/bank2.bin", kOld);
    return runIn(tmp, {"compile", kName});
}

} // namespace

void TestCliConformance::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(CONFORMANCE_SUITE "/xmltest")).isDir(),
             "the conformance archive was not unpacked by the build");
}

void TestCliConformance::addDocuments(const QString &folder, bool withDoctype)
{
    const QDir dir(QStringLiteral(CONFORMANCE_SUITE "/xmltest/") + folder);
    const QStringList files = dir.entryList({"*.xml"}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Dropping NUL bytes finds the declaration in UTF-16 documents too.
        if (withDoctype || !file.readAll().replace('\0', "").contains("<!DOCTYPE"))
            QTest::newRow(qPrintable(folder + '/' + f)) << dir.filePath(f);
    }
}

void TestCliConformance::notWellFormedIsRefused_data()
{
    QTest::addColumn<QString>("document");
    addDocuments("not-wf/sa", true);
}

void TestCliConformance::notWellFormedIsRefused()
{
    QFETCH(QString, document);
    TempWorkspace tmp;
    const CliResult r = compileAs(tmp, document);
    // These two use name characters that the fifth edition of XML 1.0 allows.
    const bool eitherWay = document.endsWith("/140.xml") || document.endsWith("/141.xml");
    if (eitherWay && r.exitCode == 0)
        return;
    QVERIFY2(r.exitCode == 1, r.err.constData());
    // The reason names the file and where in it the parser stopped.
    QVERIFY2(r.err.contains("ParGen.xml") && r.err.contains("line "), r.err.constData());
    QCOMPARE(tmp.read("PROJECTS/Conf/bin/bank1.bin"), kOld);
    QCOMPARE(tmp.read("PROJECTS/Conf/bin/bank2.bin"), kOld);
}

// The tool refuses every document type declaration, and nearly all valid documents
// carry one; their canonical forms (out/) carry none and must all compile.
void TestCliConformance::wellFormedCompiles_data()
{
    QTest::addColumn<QString>("document");
    addDocuments("valid/sa", false);
    addDocuments("valid/sa/out", false);
}

void TestCliConformance::wellFormedCompiles()
{
    QFETCH(QString, document);
    TempWorkspace tmp;
    const CliResult r = compileAs(tmp, document);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(tmp.read("PROJECTS/Conf/bin/bank1.bin").size(), 2048);
}

QTEST_GUILESS_MAIN(TestCliConformance)
#include "tst_cli_conformance.moc"

/*
 * Drives each of the tool's save functions through one table of named targets, first where the
 * write succeeds, then where it must fail. A test row carries only a writer's name; target() turns
 * it into a file path and the callables that write that file. The generation number passed to
 * these callables changes the content, so an old file left whole can be told from a new one. Each
 * test works in a fresh workspace inside its own temporary folder, in a fixed order: create the
 * configuration, write generation 1, break something, write generation 2, compare the disk.
 */
#include "FileTree.h"
#include "PlatformFiles.h"

#include "compiler/Compiler.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "update/Update.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

// Every file the tool writes, written once whole and then again while the write
// cannot succeed: the old file stays whole, the reason names the file, no
// half-written or temporary file remains.
namespace {

using Writer = std::function<FileResult(Workspace &, int generation)>;

// Pairs a file with the code that writes it. The later members have defaults, so a plain writer
// gives just file, inConfig and write.
struct Target
{
    QString file; // relative to the tool folder
    bool inConfig; // lies in the configuration folder
    Writer write;
    Writer prepare = nullptr; // run before the write, where writes still succeed
    qint64 limit = 64; // bytes a file may grow to while the write fails
};

// Eight characters for a one-digit generation, repeated 20 times: 160, enough on its own to pass
// the default limit of 64 bytes. Generations 1 and 2 give equal lengths, so what fails to fit
// differs in content, not in size.
QString gen(int generation)
{
    return QStringLiteral("value %1 ").arg(generation).repeated(20);
}

QList<TIEC61850_Var_Row> variables(int generation)
{
    TIEC61850_Var_Row r;
    r.Enable = "Y";
    r.Name = gen(generation).left(30);
    r.Type = "Integer";
    r.Length = "2";
    r.Position = QString::number(generation);
    r.Conversion = "None";
    r.MultiplicationFactor = "NONE";
    return {r};
}

// A name that matches no branch gets the Ethernet job, which is how "job" is reached; a new writer
// needs a branch of its own above that last return.
Target target(const QString &name)
{
    if (name == u"settings")
        return {"Kestron.xml", false, [](Workspace &ws, int g) {
                    ws.Settings.LastIPAddress = gen(g);
                    return Save_Setting(ws);
                }};
    if (name == u"pargen")
        return {"PROJECTS/Conf/ParGen.xml", true, [](Workspace &ws, int g) {
                    ParGenData d = defaultParGen();
                    d.TLS_Server_Key = gen(g);
                    return Save_ParGen(ws.ParGenFile, d);
                }};
    if (name == u"variables")
        return {"PROJECTS/Conf/IEC61850_Variables.xml", true, [](Workspace &ws, int g) {
                    return saveVariableList(ws.IEC61850VariablesFile, variables(g));
                }};
    if (name == u"knowncerts")
        return {"PROJECTS/Conf/TLS_Known_Cert.xml", true, [](Workspace &ws, int g) {
                    return saveKnownCertList(ws.TLSKnownCertFile, {{true, gen(g), "m"}});
                }};
    if (name == u"bank1" || name == u"bank2") {
        // A long key makes bank 2 larger than bank 1, so bank 2 alone can hit the limit.
        Writer prepare = [](Workspace &ws, int g) {
            ParGenData d = defaultParGen();
            d.TLS_Server_Enable = true;
            d.TLS_Server_Key = gen(g).repeated(30);
            d.Eth_Conn_Device_Name = QStringLiteral("gw%1").arg(g); // bank 1 changes too
            return Save_ParGen(ws.ParGenFile, d);
        };
        // The generation is ignored here: the images take their content from the ParGen file that
        // prepare saved, so prepare has to run first for each generation. A compile that fails is
        // returned as the write's own result.
        Writer write = [](Workspace &ws, int) {
            CompiledImages images;
            if (const FileResult r = Compile_Images(ws, images); !r.ok)
                return r;
            return Write_Images(ws, images);
        };
        // For bank 2 the key is 160 * 30 = 4800 characters against a limit of 3000. With 64, the
        // write would already stop at bank 1 and the bank2 row would not show what happens to a
        // finished first image.
        return {"PROJECTS/Conf/bin/" + name + ".bin", true, write, prepare,
                qint64(name == u"bank1" ? 64 : 3000)};
    }
    return {"Ethernet_Update.xml", false, [](Workspace &ws, int g) {
                return Compile_XML_Parameter_New_Boot(ws, QStringLiteral("127.0.0.%1").arg(g), 2, true);
            }};
}

} // namespace

class TestFailedWrites : public QObject
{
    Q_OBJECT

private slots:
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void removedFolder_data();
    void removedFolder();
    void readOnlyFolder();
};

void TestFailedWrites::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("failure");
    // Seven writers by three failures, 21 rows. The test looks for the words "folder" and "link"
    // in the failure text, and a row with neither gets the size limit, whose value comes from the
    // Target.
    for (const char *w : {"settings", "pargen", "variables", "knowncerts", "bank1", "bank2", "job"})
        for (const char *f :
             {"device full after 64 bytes", "file replaced by a folder", "file replaced by a link"})
            QTest::addRow("%s: %s", w, f) << QString::fromLatin1(w) << QString::fromLatin1(f);
}

void TestFailedWrites::failedWriteKeepsOldFile()
{
    QFETCH(QString, writer);
    QFETCH(QString, failure);
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    const Target t = target(writer);
    const QString path = tmp.filePath(t.file);

    if (t.prepare)
        QVERIFY(t.prepare(ws, 1).ok);
    QVERIFY(t.write(ws, 1).ok);
    // Saves the second generation's parameters before anything is broken: under the limit this
    // save could fail itself, and the images would not be what is tested.
    if (t.prepare)
        QVERIFY(t.prepare(ws, 2).ok);
    const bool replaceByFolder = failure.contains(u"folder");
    const bool replaceByLink = failure.contains(u"link");
    QString why;
    if (!replaceByFolder && !replaceByLink && !FileSizeLimit::available(&why))
        QSKIP(qPrintable(why));
    const QString outside = tmp.filePath("outside.txt");
    if (replaceByLink) {
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("outside") == 7);
        f.close();
        QVERIFY(QFile::remove(path));
        if (!makeSymbolicLink(outside, path, &why))
            QSKIP(qPrintable(why));
    }
    if (replaceByFolder) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        // A file inside shows whether the folder was emptied or exchanged, which isDir() alone
        // would miss.
        QFile inside(path + "/keep.txt");
        QVERIFY(inside.open(QIODevice::WriteOnly) && inside.write("keep") == 4);
    }
    const QByteArray before = readAll(path);
    const QString bank1 = tmp.filePath("PROJECTS/Conf/bin/bank1.bin");
    const QByteArray bank1Before = readAll(bank1);
    // The first write must be larger than the limit, or the second, of like size, could fit and
    // succeed.
    QVERIFY(replaceByFolder || replaceByLink || before.size() > qsizetype(t.limit));
    // Taken after the link or folder is in place, so the list differs later only by what the
    // failing write did.
    const QStringList filesBefore = filesBelow(tmp.path());

    FileResult result;
    {
        // Built only for the size failure, and gone at the closing brace, before the checks below
        // read files or report.
        std::optional<FileSizeLimit> limit;
        if (!replaceByFolder && !replaceByLink)
            limit.emplace(t.limit);
        result = t.write(ws, 2);
    }
    QVERIFY(!result.ok);
    const QString name = QFileInfo(path).fileName();
    // The reason must say more than the name: for ParGen.xml, 10 characters, at least 15 in all.
    QVERIFY2(result.error.contains(name) && result.error.size() > name.size() + 4, qPrintable(result.error));
    if (replaceByLink) {
        // Both halves count: a write through the link would change the outside file, a rename over
        // it would leave that file alone but lose the link.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(readAll(outside), QByteArray("outside"));
    } else if (replaceByFolder) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(readAll(path + "/keep.txt"), QByteArray("keep"));
    } else {
        QCOMPARE(readAll(path), before);
    }
    // A new bank 1 beside an old bank 2 would mislead the device: both stay as they were.
    if (writer == u"bank2")
        QCOMPARE(readAll(bank1), bank1Before);
    // A failure never leaves a stray file.
    QCOMPARE(filesBelow(tmp.path()), filesBefore);
}

void TestFailedWrites::removedFolder_data()
{
    QTest::addColumn<QString>("writer");
    for (const char *w : {"settings", "pargen", "variables", "knowncerts", "bank1", "job"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// The folder that holds the file disappears while the tool runs.
void TestFailedWrites::removedFolder()
{
    QFETCH(QString, writer);
    QTemporaryDir tmp;
    // The workspace sits one level down, so that removing the whole tool folder still leaves the
    // temporary folder standing.
    QVERIFY(QDir().mkpath(tmp.filePath("app")));
    Workspace ws;
    Init_Workspace(ws, tmp.filePath("app"));
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    const Target t = target(writer);
    if (t.prepare)
        QVERIFY(t.prepare(ws, 1).ok);
    QVERIFY(t.write(ws, 1).ok);
    // For pargen this is PROJECTS/Conf, for settings the whole app folder. A writer that makes
    // missing parent folders would bring it back, which the last check catches.
    const QString gone = t.inConfig ? ws.ProjectDir : ws.AppDir;
    QVERIFY(QDir(gone).removeRecursively());

    const FileResult result = t.write(ws, 2);
    QVERIFY(!result.ok);
    QVERIFY2(!result.error.isEmpty(), "no reason given");
    QVERIFY2(!QFileInfo::exists(gone), "the removed folder came back");
}

void TestFailedWrites::readOnlyFolder()
{
    QString why;
    // Where permission bits do not bind the user, as for root on Unix, the write would succeed and
    // prove nothing.
    if (!permissionBitsStopWrites(&why))
        QSKIP(qPrintable(why));
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    const Target t = target("pargen");
    QVERIFY(t.write(ws, 1).ok);
    const QByteArray before = readAll(ws.ParGenFile);
    // Reading and entering stay allowed, so the old file can still be found; what is taken away is
    // making, renaming or removing entries.
    QFile::setPermissions(ws.ProjectDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const FileResult result = t.write(ws, 2);
    // Given back before the first check, since a failing QVERIFY returns at once and the temporary
    // folder could then not be cleared.
    QFile::setPermissions(ws.ProjectDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains("ParGen.xml"));
    QCOMPARE(readAll(ws.ParGenFile), before);
}

QTEST_GUILESS_MAIN(TestFailedWrites)
#include "tst_failed_writes.moc"

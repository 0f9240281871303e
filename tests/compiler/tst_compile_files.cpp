/*
 * Runs the compiler on files: through an open workspace, through three file paths, and through the
 * command-line program. The tests write a configuration into a temporary folder, compile it, and
 * check the images, the error text and the files in the configuration's bin folder. The common
 * rule is that a failed compile changes nothing, neither the caller's images nor image files
 * written earlier.
 */
#include "CompilerFixture.h"

#include "TestSupport.h"
#include "core/Workspace.h"
#include "text/TextTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// The three files of one configuration, each a good file unless named broken.
void writeConfiguration(const TempWorkspace &tw, const QString &name, const QString &broken = {})
{
    const QString dir = "PROJECTS/" + name + "/";
    const QByteArray bad = "<Par_Gen><IEC61850_Server_IP1>1</Par_Gen>";
    tw.makeConfiguration(name);
    tw.write(dir + "ParGen.xml", broken == "ParGen.xml" ? bad : parGenXml({{"NTP_Server_URL", "ntp"}}));
    tw.write(dir + "IEC61850_Variables.xml",
             broken == "IEC61850_Variables.xml"
                 ? bad
                 : listXml("IEC61850_Variables", {{{"Enable", "Y"}, {"Name", "T"}}}));
    tw.write(dir + "TLS_Known_Cert.xml",
             broken == "TLS_Known_Cert.xml"
                 ? bad
                 : listXml("TLS_Server_Known_Cert", {{{"Enable", "Y"}, {"Certificate", "C"}}}));
}

Workspace openWorkspace(const TempWorkspace &tw, const QString &name)
{
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, tw.path());
    // qFail only records the failure and returns, so the caller gets a workspace with nothing open
    // and its own checks still run.
    if (!openConfiguration(ws, name))
        QTest::qFail("configuration missing", __FILE__, __LINE__);
    return ws;
}

} // namespace

class TestCompileFiles : public QObject
{
    Q_OBJECT

private slots:
    void parseErrorEndsTheCompile_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("parameters") << "ParGen.xml";
        QTest::newRow("variables") << "IEC61850_Variables.xml";
        QTest::newRow("known certificates") << "TLS_Known_Cert.xml";
    }

    void parseErrorEndsTheCompile()
    {
        QFETCH(QString, broken);
        TempWorkspace tw;
        writeConfiguration(tw, "A", broken);
        const Workspace ws = openWorkspace(tw, "A");
        // Filled beforehand, so that a compile which emptied or half-filled the images before
        // failing would be caught.
        CompiledImages images{"old1", "old2"};
        const FileResult r = Compile_Images(ws, images);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(broken) && r.error.contains("line 1, column"), qPrintable(r.error));
        QCOMPARE(images.bank1, QByteArray("old1"));
        QCOMPARE(images.bank2, QByteArray("old2"));
    }

    void sizeGuard_data()
    {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<bool>("fits");
        // Empty model: 1024 lead-in + 54 header + 1 empty-string byte, then key and its zero.
        QTest::newRow("exactly the limit") << (kBank2Limit - 1080) << true;
        // One character more in the key makes the image exactly kBank2Limit + 1 bytes, the size
        // the error must name beside the limit.
        QTest::newRow("one byte over") << (kBank2Limit - 1079) << false;
    }

    void sizeGuard()
    {
        QFETCH(int, keyLength);
        QFETCH(bool, fits);
        QTemporaryDir dir;
        const QString parGen = dir.filePath("ParGen.xml");
        QFile f(parGen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(parGenXml({{"TLS_Server_Key", QString(keyLength, QChar('k'))}}));
        // Closing writes out the buffered text before the compiler opens the file by name.
        f.close();
        CompiledImages images;
        // v.xml and k.xml are never created: a missing list counts as empty, which the size
        // calculation above relies on.
        const FileResult r = Compile_Images(parGen, dir.filePath("v.xml"), dir.filePath("k.xml"), images);
        QCOMPARE(r.ok, fits);
        if (fits) {
            QCOMPARE(images.bank2.size(), kBank2Limit);
        } else {
            QVERIFY(images.bank2.isEmpty());
            QVERIFY2(r.error.contains(QString::number(kBank2Limit + 1))
                         && r.error.contains(QString::number(kBank2Limit)),
                     qPrintable(r.error));
        }
    }

    void writeImagesCreatesTheBinFolder()
    {
        TempWorkspace tw;
        writeConfiguration(tw, "A");
        QVERIFY(QDir(tw.filePath("PROJECTS/A/bin")).removeRecursively());
        const Workspace ws = openWorkspace(tw, "A");
        CompiledImages images;
        QVERIFY(!Write_Images(ws, images).ok); // nothing compiled yet
        QVERIFY(Compile_Images(ws, images).ok);
        const FileResult r = Write_Images(ws, images);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(tw.read("PROJECTS/A/bin/bank1.bin"), images.bank1);
        QCOMPARE(tw.read("PROJECTS/A/bin/bank2.bin"), images.bank2);
        // Lead-in, header, one record, the empty string and T with its zero, 1113 bytes. The known
        // certificate C adds nothing because TLS is not enabled in ParGen.xml.
        QCOMPARE(images.bank2.size(), 1024 + 54 + 32 + 1 + 2);
#ifdef Q_OS_UNIX
        const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                            | QFileDevice::WriteOther;
        // Group and others may neither read nor write the file. The image carries the text of
        // TLS_Server_Key.
        QCOMPARE(QFileInfo(tw.filePath("PROJECTS/A/bin/bank2.bin")).permissions() & others,
                 QFileDevice::Permissions());
#endif
    }

    void noConfigurationOpen()
    {
        // A default workspace has no configuration, and both calls must report that instead of
        // working on empty paths.
        Workspace ws;
        CompiledImages images;
        QVERIFY(!Compile_Images(ws, images).ok);
        QVERIFY(!Write_Images(ws, images).ok);
    }

    void commandLineCompile()
    {
        TempWorkspace tw;
        writeConfiguration(tw, "Gw 1");
        const CliResult r = runConfigurator({"--workspace", tw.path(), "compile", "Gw 1"});
        QCOMPARE(r.exitCode, 0);
        // 1113 is the size of bank 2 worked out in writeImagesCreatesTheBinFolder(); the name with
        // a blank must pass as one argument.
        QVERIFY2(r.out.contains("2048") && r.out.contains("1113"), r.out.constData());
        CompiledImages images;
        QVERIFY(Compile_Images(openWorkspace(tw, "Gw 1"), images).ok);
        QCOMPARE(tw.read("PROJECTS/Gw 1/bin/bank1.bin"), images.bank1);
        QCOMPARE(tw.read("PROJECTS/Gw 1/bin/bank2.bin"), images.bank2);
    }

    void commandLineErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        // Exit code 2 stands for a wrong call or name, 1 for a configuration that was found but
        // does not compile.
        QTest::newRow("missing configuration") << QStringList{"compile", "Nope"} << 2 << QByteArray("Nope");
        QTest::newRow("no name") << QStringList{"compile"} << 2 << QByteArray("usage");
        QTest::newRow("path as name") << QStringList{"compile", "../A"} << 2 << QByteArray("../A");
        QTest::newRow("parse error") << QStringList{"compile", "A"} << 1 << QByteArray("ParGen.xml: line 1");
    }

    void commandLineErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        TempWorkspace tw;
        writeConfiguration(tw, "A", "ParGen.xml");
        // Images from an earlier run; each row must leave both as they are, the parse error in A
        // included.
        tw.write("PROJECTS/A/bin/bank1.bin", "earlier1");
        tw.write("PROJECTS/A/bin/bank2.bin", "earlier2");
        const CliResult r = runConfigurator(QStringList{"--workspace", tw.path()} + args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), r.err.constData());
        QCOMPARE(tw.read("PROJECTS/A/bin/bank1.bin"), QByteArray("earlier1"));
        QCOMPARE(tw.read("PROJECTS/A/bin/bank2.bin"), QByteArray("earlier2"));
    }
};

QTEST_GUILESS_MAIN(TestCompileFiles)
#include "tst_compile_files.moc"

/*
 * Feeds the configurator awkward names, texts, file sizes and symbolic links, and checks that they
 * are refused or handled without touching anything outside the workspace. Each test builds its own
 * temporary workspace, so no state passes from one to the next. The name tests plant bait files in
 * a folder named outside, then look for their content or compare file listings taken before and
 * after. The size tests write their input first, start a timer, load the input and end with a time
 * check. Where a compile follows, it must fail with a message that names the cause.
 */
#include "FileTree.h"
#include "PlatformFiles.h"
#include "TestSupport.h"

#include "compiler/Compiler.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "base/Xml.h"
#include "text/TextTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

class TestHostileInputs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots as tests. A slot whose name ends in _data fills the table for the
    // slot named without that ending, which then runs once per row.
    void configurationNames_data();
    void configurationNames();
    void rememberedNames_data();
    void rememberedNames();
    void commandLineNames_data();
    void commandLineNames();
    void markupKeptAsText();
    void hugeVariableList();
    void hugeCertificate();
    void hugeLanguageFile();
    void hugeSettingsFile();
    void oversizedFilesRefused_data();
    void oversizedFilesRefused();
    void linkedFilesNotRead_data();
    void linkedFilesNotRead();
};

namespace {

// Large inputs must stay quick; the figure is printed for the record.
void reportTime(const QElapsedTimer &timer, const char *what)
{
    qInfo("%s: %lld ms, peak memory %lld MiB", what, timer.elapsed(), peakMemoryMiB());
    // A failing QVERIFY2 returns from this helper only, not from the test that called it, so the
    // callers make it their last statement.
    QVERIFY2(timer.elapsed() < 10000, what);
}

// A workspace with one configuration, "Conf", already created. Initialisation must come first
// because it gives ws the folder in which the configuration is made. As tmp is declared before ws,
// ws is destroyed first.
struct OpenConfiguration
{
    TempWorkspace tmp;
    Workspace ws;

    OpenConfiguration()
    {
        Init_Workspace(ws, tmp.path());
        Create_Configuration(ws, "Conf");
    }
};

} // namespace

void TestHostileInputs::configurationNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message"); // TextTable index of the refusal; -1 created
    QTest::newRow("absolute") << "/tmp/x" << 105;
    QTest::newRow("dot dot") << ".." << 106;
    // A path is refused before it is looked up, whatever it names outside PROJECTS.
    QTest::newRow("upwards") << "../outside" << 105;
    QTest::newRow("upwards, backslash") << "..\\outside" << 105;
    QTest::newRow("both separators") << "a/b\\c" << 105;
    QTest::newRow("drive letter") << "C:\\Windows" << 105;
    QTest::newRow("control characters") << QStringLiteral("a\tb\x01\x1b[31m") << 105;
    QTest::newRow("tab") << QStringLiteral("a\tb") << 105;
    // Unlike the tab above, a no-break space is an accepted character, so this row expects a
    // folder to be created.
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << -1;
    // Half of a surrogate pair is not a character, and it has no valid UTF-8 form.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 105;
    // The NUL is joined on as a QChar because a plain C string converted to QString would end
    // there, and the row would test just "a".
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + "b" << 105;
    // Common file systems allow at most 255 units in one name, so 300 is refused up front.
    QTest::newRow("300 characters") << QString(300, u'n') << 105;
    // The test makes a folder "Existing" first. The expected 106 shows that the clash is found
    // without regard to case, also on a file system that would keep both names apart.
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
    // Taken after the bait and the existing configuration are written, so that a later difference
    // can come only from the create call.
    const QStringList before = filesBelow(tmp.path());

    const CreateOutcome outcome = Create_Configuration(ws, name);
    QCOMPARE(createOutcomeMessage(outcome), message);
    QStringList after = filesBelow(tmp.path());
    if (outcome == CreateOutcome::Created) {
        // A created folder must sit directly in PROJECTS. It and its bin folder are then taken off
        // the list, so that the comparison below holds for both outcomes: apart from these two
        // entries, nothing may have appeared or gone.
        QCOMPARE(QFileInfo(ws.ProjectDir).absolutePath(), QFileInfo(ws.ProjectsDir).absoluteFilePath());
        after.removeAll(ws.ProjectDir);
        after.removeAll(ws.ProjectDir + "/bin");
    }
    QCOMPARE(after, before);
    // The "absolute" row would create /tmp/x, which lies outside the temporary workspace and its
    // listing. One that was there before is tolerated if it last changed more than 5 seconds ago.
    QVERIFY(!QFileInfo::exists("/tmp/x")
            || QFileInfo("/tmp/x").lastModified().secsTo(QDateTime::currentDateTime()) > 5);

    Workspace other;
    Init_Workspace(other, tmp.path());
    // A name refused for creation must not open either, tried with a second workspace that carries
    // nothing over from the first. "EXISTING" is exempt, since it may open the folder "Existing"
    // where the file system ignores case.
    if (outcome != CreateOutcome::Created)
        QVERIFY(!openConfiguration(other, name) || name.compare("EXISTING") == 0);
}

void TestHostileInputs::rememberedNames_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("language");
    QTest::newRow("upwards") << "../outside"
                             << "../outside/Bait";
    QTest::newRow("backslashes") << "..\\outside"
                                 << "..\\outside\\Bait";
    QTest::newRow("absolute") << ""
                              << ""; // filled in the test: the bait's absolute path
    QTest::newRow("markup") << "<b>x</b>"
                            << "<img src=x>";
}

// A settings file from elsewhere opens no folder and reads no language file outside the tool's.
void TestHostileInputs::rememberedNames()
{
    QFETCH(QString, project);
    QFETCH(QString, language);
    TempWorkspace tmp;
    tmp.write("outside/Bait.lng", "STR0010 = bait\r\n");
    tmp.write("outside/ParGen.xml", "<Par_Gen/>");
    // The temporary folder's path is known only once the test runs, so the absolute names are
    // built here and not in the table. The language goes without ".lng", as in the other rows:
    // "../outside/Bait" seen from LANGUAGE is outside/Bait.lng.
    if (project.isEmpty()) {
        project = tmp.filePath("outside");
        language = tmp.filePath("outside/Bait");
    }
    // Escaping keeps the XML well formed for the rows with markup. The names themselves then reach
    // the program, and the outcome doesn't come from a parse error.
    tmp.write("Kestron.xml", ("<Conf_Settings><lastproj><projectname>" + project.toHtmlEscaped()
                              + "</projectname></lastproj><lastlang><language>" + language.toHtmlEscaped()
                              + "</language></lastlang></Conf_Settings>")
                                 .toUtf8());
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, tmp.path());
    QVERIFY(!ws.isOpen());
    QCOMPARE(ws.ParGenFile, QString());
    QCOMPARE(ws.Settings.LanguageName, QStringLiteral("English"));
    // Text 10 is the one that the bait file sets, so its value tells whether that file was read.
    QVERIFY(texts.text(10) != u"bait");
}

void TestHostileInputs::commandLineNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("upwards") << "../outside";
    QTest::newRow("backslash") << "..\\outside";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("absolute") << ""; // the outside folder's absolute path
}

void TestHostileInputs::commandLineNames()
{
    QFETCH(QString, name);
    TempWorkspace tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    tmp.write("outside/ParGen.xml", "<Par_Gen><Eth_Conn_Device_Name>BAIT</Eth_Conn_Device_Name></Par_Gen>");
    if (name.isEmpty())
        name = tmp.filePath("outside");
    const QStringList before = filesBelow(tmp.path());
    // All three commands take a configuration name. Each must exit with an error, print nothing of
    // the bait's device name and, by the listing compared after the loop, leave no file behind.
    for (const char *command : {"check", "show", "compile"}) {
        const CliResult r = runConfigurator({"--workspace", tmp.path(), command, name});
        QVERIFY2(r.exitCode != 0, command);
        QVERIFY(!r.out.contains("BAIT"));
    }
    QCOMPARE(filesBelow(tmp.path()), before);
}

// Texts that look like markup are stored and read back as typed.
void TestHostileInputs::markupKeptAsText()
{
    OpenConfiguration c;
    // The typed "&amp;" is the sharpest part: if it were stored without escaping or decoded twice,
    // it would come back as "&".
    const QString markup = QStringLiteral("<b>x</b><img src=\"a.png\">&amp;<!-- c -->");
    TIEC61850_Var_Row row;
    row.Enable = "Y";
    row.Name = markup;
    row.Mnemonic = markup;
    QVERIFY(saveVariableList(c.ws.IEC61850VariablesFile, {row}).ok);
    QVERIFY(saveKnownCertList(c.ws.TLSKnownCertFile, {{true, markup, markup}}).ok);
    QList<TIEC61850_Var_Row> rows;
    QList<TKnown_Cert_Row> certs;
    QVERIFY(loadVariableList(c.ws.IEC61850VariablesFile, rows).ok);
    QVERIFY(loadKnownCertList(c.ws.TLSKnownCertFile, certs).ok);
    QCOMPARE(rows[0].Name, markup);
    QCOMPARE(certs[0].Certificate, markup);

    TextTable texts;
    texts.Build_Default_Texts();
    texts.applyLanguageText("STR0010 = " + markup + "\r\n");
    QCOMPARE(texts.text(10), markup);
}

void TestHostileInputs::hugeVariableList()
{
    OpenConfiguration c;
    QByteArray xml = "<IEC61850_Variables>";
    // Just under the size limit of an XML file.
    for (int i = 0; i < 40000; ++i)
        xml +=
            "<row Enable=\"Y\" Name=\"Variable_" + QByteArray::number(i)
            + "\" Type=\"Integer\" Length=\"2\" ReadOnly=\"N\" Position=\"0\" StartBit=\"\" "
              "Conversion=\"None\" MultiplicationFactor=\"NONE\" Swap=\"N\" SwapWord=\"N\" Mnemonic=\"\"/>";
    xml += "</IEC61850_Variables>";
    c.tmp.write("PROJECTS/Conf/IEC61850_Variables.xml", xml);

    QElapsedTimer timer;
    timer.start();
    QList<TIEC61850_Var_Row> rows;
    QVERIFY(loadVariableList(c.ws.IEC61850VariablesFile, rows).ok);
    // The loaded list has a fixed length. Names count from Variable_0, so a last row of
    // Variable_49 means that the first 50 rows are kept and the other 39950 are left out.
    QCOMPARE(rows.size(), kVariableRows);
    QCOMPARE(rows.last().Name, QStringLiteral("Variable_49"));
    CompiledImages images;
    // The compile reads the same file but doesn't shorten it as the load does: it fails, names
    // bank 2 and leaves that image empty.
    const FileResult compiled = Compile_Images(c.ws, images);
    QVERIFY(!compiled.ok);
    QVERIFY2(compiled.error.contains("bank 2"), qPrintable(compiled.error));
    QVERIFY(images.bank2.isEmpty());
    reportTime(timer, "40000 variables: editor load and refused compile");
}

void TestHostileInputs::hugeCertificate()
{
    OpenConfiguration c;
    const QString bigText(7 * 1024 * 1024, u'A');
    ParGenData p = defaultParGen();
    p.TLS_Server_Enable = p.TLS_Server_Enable_Known_Cert = true;
    QVERIFY(Save_ParGen(c.ws.ParGenFile, p).ok);
    QVERIFY(saveKnownCertList(c.ws.TLSKnownCertFile, {{true, bigText, "big"}}).ok);

    QElapsedTimer timer;
    timer.start();
    QList<TKnown_Cert_Row> rows;
    QVERIFY(loadKnownCertList(c.ws.TLSKnownCertFile, rows).ok);
    // One row was saved, yet the load returns kKnownCertRows rows, so a short list is filled up.
    // The size check after it shows that the 7 MiB text is not cut.
    QCOMPARE(rows.size(), kKnownCertRows);
    QCOMPARE(rows[0].Certificate.size(), bigText.size());
    CompiledImages images;
    const FileResult compiled = Compile_Images(c.ws, images);
    QVERIFY(!compiled.ok);
    QVERIFY(compiled.error.contains("bank 2"));
    reportTime(timer, "7 MiB certificate: editor load and refused compile");
}

void TestHostileInputs::hugeLanguageFile()
{
    TempWorkspace tmp;
    QByteArray lines;
    const QByteArray value(90, 'v');
    // Each line is 102 bytes long, so 15 MiB takes about 154,000 of them. The numbers run from 0
    // to 4099 and start again, which defines every text at least 37 times.
    for (int i = 0; lines.size() < 15 * 1024 * 1024; ++i)
        lines += "STR" + QByteArray::number(i % 4100).rightJustified(4, '0') + " = " + value + "\r\n";
    lines += "STR0010 = last\r\n";
    tmp.write("LANGUAGE/Huge.lng", lines);
    lines.clear();

    QElapsedTimer timer;
    timer.start();
    TextTable texts;
    QString name = QStringLiteral("Huge");
    Load_Language(texts, tmp.filePath("LANGUAGE"), name);
    // Repeated and high numbers must not make the table grow. Text 10 then shows that the last
    // definition wins, and text 11 that the ordinary lines were read too.
    QCOMPARE(texts.count(), TextTable::Size);
    QCOMPARE(texts.text(10), QStringLiteral("last"));
    QCOMPARE(texts.text(11), QString::fromLatin1(value));
    reportTime(timer, "15 MiB language file");
}

void TestHostileInputs::hugeSettingsFile()
{
    TempWorkspace tmp;
    // The name is used twice, so the file is a little over 20 MiB.
    const QByteArray name(10 * 1024 * 1024, 'n');
    tmp.write("Kestron.xml", "<Conf_Settings><lastproj><projectname>" + name
                                 + "</projectname></lastproj><lastlang><language>" + name
                                 + "</language></lastlang></Conf_Settings>");
    QElapsedTimer timer;
    timer.start();
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, tmp.path());
    QVERIFY(!ws.isOpen());
    QCOMPARE(ws.Settings.LanguageName, QStringLiteral("English"));
    reportTime(timer, "10 MiB settings file");
}

void TestHostileInputs::oversizedFilesRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("communication parameters") << "ParGen.xml";
    QTest::newRow("variables") << "IEC61850_Variables.xml";
    QTest::newRow("known certificates") << "TLS_Known_Cert.xml";
}

// Refused before parsing, so memory stays small, with the limit in the message.
void TestHostileInputs::oversizedFilesRefused()
{
    QFETCH(QString, file);
    OpenConfiguration c;
    // The text around the x characters adds 9 bytes, so the file is just that much over the limit.
    // It is well-formed XML, which leaves its size as the reason to refuse it.
    c.tmp.write("PROJECTS/Conf/" + file, "<r a='" + QByteArray(XmlDocument::MaxFileSize, 'x') + "'/>");
    CompiledImages images;
    const FileResult r = Compile_Images(c.ws, images);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(file) && r.error.contains("limit"), qPrintable(r.error));
}

void TestHostileInputs::linkedFilesNotRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("communication parameters") << "PROJECTS/Conf/ParGen.xml";
    QTest::newRow("variables") << "PROJECTS/Conf/IEC61850_Variables.xml";
    QTest::newRow("known certificates") << "PROJECTS/Conf/TLS_Known_Cert.xml";
    QTest::newRow("settings") << "Kestron.xml";
    QTest::newRow("language") << "LANGUAGE/Mine.lng";
}

// A link in a folder copied from elsewhere is refused, never followed.
void TestHostileInputs::linkedFilesNotRead()
{
    QFETCH(QString, file);
    OpenConfiguration c;
    c.tmp.write("outside.xml",
                "<Conf_Settings><lastlang><language>Mine</language></lastlang></Conf_Settings>");
    QString why;
    // Creating a link can fail for lack of rights, as on Windows, and the test then has nothing to
    // check.
    if (!makeSymbolicLink(c.tmp.filePath("outside.xml"), c.tmp.filePath(file), &why))
        QSKIP(qPrintable(why));
    if (file == u"Kestron.xml") {
        // Followed, the link would choose the language "Mine".
        c.tmp.write("LANGUAGE/Mine.lng", "STR0010 = mine\r\n");
        Workspace ws;
        TextTable texts;
        startUp(ws, texts, c.tmp.path());
        QCOMPARE(ws.Settings.LanguageName, QStringLiteral("English"));
        return;
    }
    // The link is now LANGUAGE/Mine.lng. The settings are copied to a real Kestron.xml first, so
    // that "Mine" is the chosen language, and only then is the link's target overwritten with
    // language text. In the other order the settings would be lost. Text 10 would read "outside"
    // if the link were followed.
    if (file.endsWith(".lng")) {
        c.tmp.write("Kestron.xml", c.tmp.read("outside.xml"));
        c.tmp.write("outside.xml", "STR0010 = outside\r\n");
        Workspace ws;
        TextTable texts;
        startUp(ws, texts, c.tmp.path());
        QVERIFY(texts.text(10) != u"outside");
        return;
    }
    // The remaining rows link one of the three files that a compile reads, so the error must name
    // that file and mention the link.
    CompiledImages images;
    const FileResult r = Compile_Images(c.ws, images);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QFileInfo(file).fileName()) && r.error.contains("link"), qPrintable(r.error));
}

QTEST_GUILESS_MAIN(TestHostileInputs)
#include "tst_hostile_inputs.moc"

/*
 * Feeds arbitrary bytes to one of the program's file readers, chosen by name, and aborts the
 * process when a rule that has to hold for whatever input is broken. Garbage may be refused, so
 * the rules are about consistency: two readers of one file agree, written data reads back the
 * same, sizes stay fixed or bounded, and names do not lead out of their folder. Readers that need
 * a file write the bytes into one scratch folder shared by the whole process. Each input
 * overwrites the last one there, so two inputs must not run at the same time in one process.
 */
#include "FuzzReaders.h"

#include "base/Xml.h"
#include "compiler/Bank1.h"
#include "compiler/Bank2.h"
#include "compiler/Compiler.h"
#include "compiler/ImageDump.h"
#include "core/CertificatePem.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableCsv.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "lint/CertificateLint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Aborts instead of returning an error, so that a broken rule ends the process like a crash and
// can be tied to its input. Unlike assert() it also works in builds with NDEBUG.
void require(bool condition, const char *rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "reader rule broken: %s\n", rule);
    std::abort();
}

// One scratch tool folder per process: writing a file is cheaper than a new folder per input.
const QString &scratch()
{
    // Created at the first call and removed at normal exit. abort() runs no static destructors, so
    // after a broken rule the folder stays on disk.
    static QTemporaryDir dir;
    static const QString path = [] {
        QDir(dir.path()).mkpath(QStringLiteral("PROJECTS"));
        QDir(dir.path()).mkpath(QStringLiteral("LANGUAGE"));
        // Bait for names that try to leave their folder.
        QDir(dir.path()).mkpath(QStringLiteral("outside"));
        // A real language file outside LANGUAGE: a name such as "../outside/Bait" would find
        // something to load if it were followed.
        QFile bait(dir.path() + QStringLiteral("/outside/Bait.lng"));
        bait.open(QIODevice::WriteOnly);
        bait.write("STR0000 = bait\r\n");
        return dir.path();
    }();
    return path;
}

// Writes the input below the scratch folder and returns its full path. The subfolder must exist
// already. The file is closed on return, so a reader opening the path finds all the bytes.
QString put(const QString &relative, const QByteArray &bytes)
{
    const QString path = scratch() + QLatin1Char('/') + relative;
    QFile file(path);
    // Truncate matters because the names are reused: without it a short input could be followed by
    // the tail of a longer earlier one.
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    require(file.write(bytes) == bytes.size(), "scratch file written");
    return path;
}

// A path that no reader here writes to. Passed for the other inputs of a compile, it makes the
// result depend on the one file under test.
QString missing()
{
    return scratch() + QStringLiteral("/missing.xml");
}

// A compile either fails with a reason or yields images the dump reads back cleanly.
void checkCompile(const FileResult &result, const CompiledImages &images)
{
    if (!result.ok) {
        // The images are not looked at after a failure; all that is asked then is a reason.
        require(!result.error.isEmpty(), "a failed compile says why");
        return;
    }
    // Bank 1 has one fixed size, while bank 2 varies and only has an upper limit.
    require(images.bank1.size() == kBank1Size, "bank 1 has its size");
    require(images.bank2.size() <= kBank2Limit, "bank 2 fits the device");
    // The dump serves as a second opinion on the compiler: it has to recognise the kind of each
    // image from its bytes and find nothing wrong in it.
    const ImageDumpResult one = dumpImage(images.bank1);
    require(one.ok && one.kind == ImageKind::Bank1 && one.problems.isEmpty(), "bank 1 dumps cleanly");
    const ImageDumpResult two = dumpImage(images.bank2);
    require(two.ok && two.kind == ImageKind::Bank2 && two.problems.isEmpty(), "bank 2 dumps cleanly");
}

void readSettings(const QByteArray &bytes)
{
    put(QStringLiteral("Kestron.xml"), bytes);
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, scratch());
    // Holds for whatever language the settings name, even one that has no file.
    require(texts.count() == TextTable::Size, "the text table keeps its size");
    // A remembered name never opens a folder outside PROJECTS.
    if (ws.isOpen())
        require(QFileInfo(ws.ProjectDir).absolutePath() == QFileInfo(ws.ProjectsDir).absoluteFilePath(),
                "an opened configuration lies in PROJECTS");
    // The name comes from the fuzzed settings. The folder of the resulting path is compared with
    // LANGUAGE itself, so a name with "../" in it that was used as it stands would fail here.
    const QString language = languageFilePath(ws.LanguageDir, ws.Settings.LanguageName);
    require(QFileInfo(language).absolutePath() == QFileInfo(ws.LanguageDir).absoluteFilePath(),
            "the language file lies in LANGUAGE");
}

void readParGen(const QByteArray &bytes)
{
    const QString path = put(QStringLiteral("ParGen.xml"), bytes);
    ParGenData data;
    const FileResult form = Load_ParGen(path, data);
    if (form.ok) {
        // The rules run on whatever was read; their verdict does not matter here.
        (void)Controllo_Dati(data);
        require(parGenElements(data).size() == 40, "forty elements");
    }
    Bank1Block block;
    TIEC61850 model;
    QString ntp;
    // Both targets are reset first, so what the reader leaves in them comes from this input alone.
    Reset_Bank1(block);
    Reset_Server_Model(model);
    const FileResult compiler = Read_Communication_Parameters(path, block, model, ntp);
    // Form and compiler read the same file through separate functions; if only one took it, a user
    // could edit a file that does not compile, or the reverse.
    require(form.ok == compiler.ok, "form and compiler agree on the file");
    // Checked whether or not the read succeeded: a refusal half way must not leave a block of
    // another length.
    require(block.bytes.size() == kBank1Size, "the block keeps its size");
    CompiledImages images;
    checkCompile(Compile_Images(path, missing(), missing(), images), images);
}

void readVariables(const QByteArray &bytes)
{
    const QString path = put(QStringLiteral("IEC61850_Variables.xml"), bytes);
    QList<TIEC61850_Var_Row> rows;
    const FileResult editor = loadVariableList(path, rows);
    // Checked before the verdict is looked at, so a failed load has to leave fifty rows as well.
    require(rows.size() == kVariableRows, "the editor holds fifty rows");
    if (editor.ok) {
        TextTable texts;
        texts.Build_Default_Texts();
        // Only run to see that each verdict can be turned into a message; the text is not
        // compared.
        validationMessage(texts, Controllo_dati(rows));
    }
    TIEC61850 model;
    Reset_Server_Model(model);
    const FileResult compiler = Read_Variables(path, model);
    require(editor.ok == compiler.ok, "editor and compiler agree on the file");
    CompiledImages images;
    checkCompile(Compile_Images(missing(), path, missing(), images), images);
}

// The reader's own decoding of long attribute values gives what Expat gives:
// the same verdict, the same message, the same tree.
void sameAsExpatAlone(const QByteArray &bytes)
{
    XmlDocument fast, expat;
    const Result<> a = fast.loadBytes(bytes);
    // The call hands back the earlier setting, which is restored after the second load. Otherwise
    // later inputs would be read by Expat on both sides and the comparison would prove nothing.
    const bool before = setLongValuesByExpat(true);
    const Result<> b = expat.loadBytes(bytes);
    setLongValuesByExpat(before);
    require(a.ok == b.ok && a.error == b.error, "long values: the verdict is Expat's");
    // Compared after a refusal too, so both ways must also leave the same tree behind when they
    // fail.
    require(fast.toBytes() == expat.toBytes(), "long values: the tree is Expat's");
}

// The known list enters bank 2 only with TLS on, so the compile reads it with such a ParGen.
void readKnownCerts(const QByteArray &bytes)
{
    sameAsExpatAlone(bytes);
    const QString path = put(QStringLiteral("TLS_Known_Cert.xml"), bytes);
    QList<TKnown_Cert_Row> rows;
    const FileResult editor = loadKnownCertList(path, rows);
    require(rows.size() == kKnownCertRows, "the editor holds ten rows");
    TIEC61850 model;
    Reset_Server_Model(model);
    const FileResult compiler = Read_Known_Certs(path, model);
    require(editor.ok == compiler.ok, "editor and compiler agree on the file");
    // Written once per process, as it does not depend on the input. It goes by a name of its own,
    // so the ParGen reader does not overwrite it.
    static const QString parGen = [] {
        ParGenData d = defaultParGen();
        d.TLS_Server_Enable = true;
        d.TLS_Server_Enable_Known_Cert = true;
        const QString p = scratch() + QStringLiteral("/ParGen_TLS.xml");
        require(Save_ParGen(p, d).ok, "TLS parameters written");
        return p;
    }();
    CompiledImages images;
    checkCompile(Compile_Images(parGen, missing(), path, images), images);
}

// A spreadsheet file is taken only as it will be stored: what it read saves and
// loads back the same, and exports and imports back the same.
void readCsv(const QByteArray &bytes)
{
    const Result<CsvVariables> read = variablesFromCsv(bytes);
    if (!read.ok) {
        // Refusing is fine for arbitrary bytes, but never without a message.
        require(!read.error.isEmpty(), "a refused file says why");
        return;
    }
    const QList<TIEC61850_Var_Row> &rows = read.value.rows;
    require(rows.size() == kVariableRows, "fifty rows");
    require(read.value.lines.size() <= kVariableRows, "a line per row read");
    // Line numbers must strictly rise: 2, 3, 5 passes, 2, 2 does not. Starting at 1 lets an empty
    // or one-entry list through without a comparison.
    for (qsizetype n = 1; n < read.value.lines.size(); ++n)
        require(read.value.lines[n - 1] < read.value.lines[n], "rows in the order of their lines");
    // Empties the file first, so that what is loaded below can only come from the save and not
    // from an earlier input.
    const QString path = put(QStringLiteral("IEC61850_Variables.xml"), QByteArray());
    require(saveVariableList(path, rows).ok, "the rows read are saved");
    QList<TIEC61850_Var_Row> stored;
    require(loadVariableList(path, stored).ok && stored == rows, "stored as read");
    // The export uses semicolons whatever the input used, so the import has to work out the
    // separator again.
    const Result<CsvVariables> again = variablesFromCsv(variablesToCsv(rows, u';'));
    require(again.ok && again.value.rows == rows, "exported and imported back the same");
}

void readLanguage(const QByteArray &bytes)
{
    put(QStringLiteral("LANGUAGE/Fuzz.lng"), bytes);
    TextTable texts;
    QString name = QStringLiteral("Fuzz");
    Load_Language(texts, scratch() + QStringLiteral("/LANGUAGE"), name);
    // The name is passed by reference and may be changed by the loader. Unchanged, it shows that
    // the file was accepted as present, however broken its content.
    require(name == QLatin1String("Fuzz"), "the language file is found");
    require(texts.count() == TextTable::Size, "the text table keeps its size");
}

void readImage(const QByteArray &bytes)
{
    const ImageDumpResult result = dumpImage(bytes);
    require(result.ok || !result.error.isEmpty(), "a refused image says why");
    qsizetype chars = 0;
    for (const QString &line : result.lines + result.problems)
        chars += line.size();
    // Output stays in proportion to the image, whatever its pointers claim.
    require(chars <= 64 * bytes.size() + 65536, "output bounded by the image");
}

// A PEM file as import-cert reads it: certificates only, each one that libcrypto reads back.
void readPem(const QByteArray &bytes)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(bytes);
    require(blocks.ok || !blocks.error.isEmpty(), "a refused PEM text says why");
    qsizetype total = 0;
    for (const PemBlock &b : blocks.value) {
        // Blocks must be cut from the input byte for byte, not rebuilt.
        require(bytes.contains(b.text), "a block is a piece of the text");
        total += b.text.size();
    }
    // If the lengths added up to more than the input, some bytes would have been handed out twice.
    require(total <= bytes.size(), "blocks do not overlap");
    QStringList certificates;
    const FileResult read = readPemCertificates(bytes, certificates);
    // Works both ways: a file without a single certificate is refused, and a refused file leaves
    // none in the list.
    require(read.ok == !certificates.isEmpty(), "certificates exactly when the file is taken");
    for (const QString &pem : certificates) {
        QStringList again;
        require(readPemCertificates(pem.toUtf8(), again).ok && again == QStringList{pem},
                "a stored certificate reads back as itself");
    }
}

// lint's certificate checks on one text in every field, TLS and the known list on: the
// text as server, root, key and known certificate.
void lintTls(const QByteArray &bytes)
{
    // Invalid UTF-8 becomes replacement characters here, so the checks see a proper string for any
    // bytes.
    const QString text = QString::fromUtf8(bytes);
    // The same text fills two known entries, so each input also covers the case of a duplicate.
    CompiledTls tls{true, text, QStringLiteral("secret"), text, text, true, {{1, text}, {2, text}}};
    // Takes the present time, so findings about dates can change from day to day. That is why only
    // their form is checked below, not which ones appear.
    const Result<QList<LintFinding>> findings = lintCertificates(tls, QDateTime::currentDateTimeUtc());
    require(findings.ok, "the certificate module loads");
    for (const LintFinding &f : findings.value)
        require(!f.text.isEmpty() && !f.where.isEmpty(), "a finding says what and where");
}

struct Reader
{
    const char *name;
    void (*run)(const QByteArray &);
};

// The one place where readers are registered: the list of names and the lookup both walk this
// table, so a new reader needs only a line here. Names must be unique, since the lookup stops at
// the first match.
const Reader kReaders[] = {
    {"settings", readSettings},
    {"pargen", readParGen},
    {"variables", readVariables},
    {"knowncerts", readKnownCerts},
    {"language", readLanguage},
    {"dump", readImage},
    {"pem", readPem},
    {"lint", lintTls},
    {"csv", readCsv},
};

} // namespace

QStringList fuzzReaderNames()
{
    QStringList names;
    for (const Reader &r : kReaders)
        names.append(QLatin1String(r.name));
    return names;
}

// Returns false only for an unknown name. A reader that returns at all has kept its rules, because
// a broken one aborts the process.
bool runFuzzReader(const QString &name, const QByteArray &bytes)
{
    for (const Reader &r : kReaders) {
        if (name == QLatin1String(r.name)) {
            r.run(bytes);
            return true;
        }
    }
    return false;
}

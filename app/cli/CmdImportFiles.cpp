#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/FileWrite.h"
#include "base/TerminalText.h"
#include "compiler/ImageMeaning.h"
#include "core/ConfigurationDiff.h"
#include "core/Validation.h"
#include "lint/Finding.h"
#include "text/Message.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

struct GivenFile
{
    ConfigurationFile file;
    const char *option;
    QString path;
};

QList<GivenFile> givenFiles(const CliContext &ctx)
{
    QList<GivenFile> given;
    for (GivenFile g : {GivenFile{ConfigurationFile::ParGen, "pargen", {}},
                        GivenFile{ConfigurationFile::Variables, "variables", {}},
                        GivenFile{ConfigurationFile::KnownCerts, "known-certs", {}}})
        if (ctx.isSet(QLatin1String(g.option))) {
            g.path = ctx.value(QLatin1String(g.option));
            given.append(g);
        }
    return given;
}

void setPath(Workspace &ws, ConfigurationFile f, const QString &path)
{
    (f == ConfigurationFile::ParGen      ? ws.ParGenFile
     : f == ConfigurationFile::Variables ? ws.IEC61850VariablesFile
                                         : ws.TLSKnownCertFile) = path;
}

// Whether f's model in a differs from b's, or a lacks the file that b has.
bool differs(const Configuration &a, const Configuration &b, ConfigurationFile f)
{
    if (!a.file(f).stamp.present)
        return true;
    switch (f) {
    case ConfigurationFile::ParGen:
        return a.parGen != b.parGen;
    case ConfigurationFile::Variables:
        return a.variables != b.variables;
    case ConfigurationFile::KnownCerts:
        return a.knownCerts != b.knownCerts;
    }
    return true;
}

FileResult save(Configuration &c, const Configuration &from, ConfigurationFile f)
{
    switch (f) {
    case ConfigurationFile::ParGen:
        return saveParGen(c, from.parGen);
    case ConfigurationFile::Variables:
        return saveVariables(c, from.variables);
    case ConfigurationFile::KnownCerts:
        return saveKnownCerts(c, from.knownCerts);
    }
    return FileResult::failure(QString());
}

QString fileName(const Configuration &c, ConfigurationFile f)
{
    return QFileInfo(c.file(f).path).fileName();
}

QJsonValue jsonOf(const QByteArray &array)
{
    return QJsonDocument::fromJson(array).array();
}

// Each given file is read once, so that a secret can come through a pipe (/dev/stdin);
// the copies live in scratch, a folder only this user can read.
int copyGivenFiles(CliContext &ctx, const QTemporaryDir &scratch, QList<GivenFile> &copies)
{
    for (GivenFile &g : copies) {
        QByteArray bytes;
        if (const int code = readInputFile(ctx, g.path, bytes); code != ExitOk)
            return code;
        g.path = scratch.filePath(QLatin1String(g.option));
        if (const FileResult r = writeFileAtomic(g.path, bytes, true); !r.ok) {
            ctx.err << terminalText(r.error) << "\n";
            return ExitFailed;
        }
    }
    return ExitOk;
}

// after takes the copies' files in place of its own.
int loadGivenFiles(CliContext &ctx, const Workspace &ws, const QList<GivenFile> &given,
                   const QList<GivenFile> &copies, Configuration &after)
{
    for (qsizetype i = 0; i < copies.size(); ++i) {
        Workspace from = ws;
        setPath(from, copies[i].file, copies[i].path);
        if (const FileResult r = loadConfigurationFile(after, from, copies[i].file); !r.ok) {
            // The reader names the file it read: the user knows it by the given name.
            ctx.err << terminalText(QString(r.error).replace(copies[i].path, given[i].path)) << "\n";
            return ExitUsage;
        }
    }
    return ExitOk;
}

void printOutcome(CliContext &ctx, const QString &name, bool anyChanged, const QJsonArray &changes,
                  const QList<LintFinding> &findings, const QList<Difference> &differences)
{
    if (ctx.value(QStringLiteral("format")) == u"json") {
        const QJsonObject o{{QStringLiteral("configuration"), name},
                            {QStringLiteral("changed"), anyChanged},
                            {QStringLiteral("files"), changes},
                            {QStringLiteral("findings"), jsonOf(findingsJson(findings))},
                            {QStringLiteral("differences"), jsonOf(differencesJson(differences))}};
        ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        return;
    }
    for (const QJsonValue &c : changes)
        if (findings.isEmpty())
            ctx.out << terminalText(
                tx(c[QLatin1String("changed")].toBool() ? 3800 : 3801, {c[QLatin1String("file")].toString()}))
                    << "\n";
    for (const LintFinding &f : findings)
        ctx.out << terminalText(findingLine(f)) << "\n";
    for (const Difference &d : differences)
        ctx.out << terminalText(differenceLine(d)) << "\n";
}

} // namespace

// The given files replace the configuration's through the editors' checks and their one
// save path; a file whose content is already there is left alone, so a run that changes
// nothing writes nothing.
int cmdImportFiles(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    const QList<GivenFile> given = givenFiles(ctx);
    if (ctx.args.size() != 1 || (format != u"text" && format != u"json"))
        return usageError(ctx, tx(CliText::LintArguments));
    if (given.isEmpty())
        return usageError(ctx, tx(3802));
    QTemporaryDir scratch;
    QList<GivenFile> copies = given;
    if (const int code = copyGivenFiles(ctx, scratch, copies); code != ExitOk)
        return code;
    ConfigurationFiles files;
    files.forChange = !ctx.isSet(QStringLiteral("dry-run"));
    if (const int code = loadNamedConfiguration(ctx, "import-files", ctx.args.first(), files); code != ExitOk)
        return code;
    Configuration after = files.conf;
    if (const int code = loadGivenFiles(ctx, files.ws, given, copies, after); code != ExitOk)
        return code;

    const QList<ValidationFinding> found = validationFindings(after.parGen, after.variables);
    const Configuration before = files.conf;
    QJsonArray changes;
    bool anyChanged = false;
    for (const GivenFile &g : given) {
        const bool changed = found.isEmpty() && differs(files.conf, after, g.file);
        if (changed && files.forChange)
            if (const FileResult r = save(files.conf, after, g.file); !r.ok) {
                ctx.err << terminalText(r.error) << "\n";
                return ExitFailed;
            }
        anyChanged = anyChanged || changed;
        changes.append(QJsonObject{{QStringLiteral("file"), fileName(files.conf, g.file)},
                                   {QStringLiteral("changed"), changed}});
    }
    // What the device gets differently: from the files as stored, which the save writes from
    // the editors' model; a dry run can only judge by the given files.
    QList<Difference> differences;
    if (anyChanged)
        differences = compareForDevice(before, files.forChange ? files.conf : after).differences;
    printOutcome(ctx, files.conf.name, anyChanged, changes, validationLintFindings(files.texts, found),
                 differences);
    return found.isEmpty() ? ExitOk : ExitFailed;
}

#include "app/cli/CliOptions.h"

#include "app/cli/ConfigurationFiles.h"
#include "base/FileWrite.h"
#include "base/Xml.h"
#include "lint/VariableLint.h"

#include <QFile>

bool splitArgs(const QStringList &args, const QStringList &options, CliArgs &out, QString &error)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1String("--")) || a.size() == 2) {
            out.positional.append(a);
            continue;
        }
        if (!options.contains(a)) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + QStringLiteral(" needs a value");
            return false;
        }
        out.options.insert(a, args[++i]);
    }
    return true;
}

int readInputFile(CliContext &ctx, const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err << path << ": " << file.errorString() << "\n";
        return ExitUsage;
    }
    // A pipe or a device is read too (so /dev/stdin works), never past the limit.
    Result<QByteArray> read = readOpenFileBounded(file, XmlDocument::MaxFileSize);
    if (!read.ok) {
        ctx.err << path << ": " << read.error << "\n";
        return ExitFailed;
    }
    bytes = std::move(read.value);
    return ExitOk;
}

int loadNamedConfiguration(CliContext &ctx, const char *command, const QString &name,
                           ConfigurationFiles &files)
{
    CliContext named{ctx.appDir, {name}, ctx.out, ctx.err, ctx.command, ctx.program};
    return loadConfigurationFiles(named, command, files);
}

int loadConfigurationVariables(CliContext &ctx, const char *command, const QString &name,
                               ConfigurationFiles &files, QList<LintVariable> &variables)
{
    if (const int code = loadNamedConfiguration(ctx, command, name, files); code != ExitOk)
        return code;
    if (const FileResult r = readLintVariables(files.ws.IEC61850VariablesFile, variables); !r.ok) {
        ctx.err << r.error << "\n";
        return ExitUsage;
    }
    return ExitOk;
}

#include "app/cli/CliOptions.h"

#include "app/cli/ConfigurationFiles.h"
#include "base/FileWrite.h"
#include "base/Xml.h"
#include "lint/VariableLint.h"

#include <QFile>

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
    CliContext named{ctx.appDir, {name}, ctx.out, ctx.err, ctx.command, ctx.program, ctx.options};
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

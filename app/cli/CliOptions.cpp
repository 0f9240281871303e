/*
 * Turns what the user typed, such as dates, day counts, file paths and configuration names, into
 * checked values for the commands. Apart from the date parser, the functions return an exit code:
 * on anything but ExitOk a caller just passes the code on and leaves the output parameters alone.
 */
#include "app/cli/CliOptions.h"

#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/FileWrite.h"
#include "base/TerminalText.h"
#include "base/Xml.h"
#include "lint/VariableLint.h"
#include "text/Message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// "2027-03-01T00:30+01:00" becomes 23:30 UTC on 2027-02-28. Groups that did not take part in the
// match read as 0, so a bare date means midnight.
QDateTime parseUtcDateTime(const QString &text)
{
    // The local time zone must not move a verdict: a time without an offset is UTC.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        "([0-9]{4})-([0-9]{2})-([0-9]{2})"
        "(?:T([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\\.([0-9]{1,3}))?)?(Z|([+-])([0-9]{2}):([0-9]{2}))?)?")));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const auto number = [&m](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // The fraction is padded on the right: ".5" becomes 500 ms, not 5.
    const QTime time(number(4), number(5), number(6), m.captured(7).leftJustified(3, u'0').toInt());
    const int offsetHours = number(10);
    const int offsetMinutes = number(11);
    // The pattern only counts digits; days such as 2027-02-30 and hours such as 24 are refused
    // here.
    if (!date.isValid() || !time.isValid() || offsetHours > 14 || offsetMinutes > 59)
        return {};
    // Local time is ahead of UTC for a plus sign, so the offset is subtracted afterwards.
    const int offset = (m.captured(9) == u"-" ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

int checkMomentOptions(CliContext &ctx, QDateTime &at, int &expiringDays)
{
    at = QDateTime::currentDateTimeUtc();
    if (ctx.isSet(QStringLiteral("at"))) {
        at = parseUtcDateTime(ctx.value(QStringLiteral("at")));
        if (!at.isValid())
            return usageError(ctx, tx(CliText::BadDate));
    }
    bool number = false;
    // A command that calls this must declare --expiring with a default, since an empty value is no
    // number. Values too large for an int also clear number.
    expiringDays = ctx.value(QStringLiteral("expiring")).toInt(&number);
    if (!number || expiringDays < 0 || expiringDays > MaxExpiringDays)
        return usageError(ctx, tx(3210, {QString::number(MaxExpiringDays)}));
    return ExitOk;
}

int openProjectsFolder(CliContext &ctx, Workspace &ws)
{
    Init_Workspace(ws, ctx.appDir);
    // An empty list must mean no configurations, never a folder that could not be read.
    const QFileInfo projects(ws.ProjectsDir);
    if (!projects.isDir() || !projects.isReadable()) {
        ctx.err << terminalText(tx(CliText::FolderNotRead, {QDir::toNativeSeparators(ws.ProjectsDir)}))
                << "\n";
        return ExitUsage;
    }
    return ExitOk;
}

int readInputFile(CliContext &ctx, const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The system's reason stays as it is: no table holds it.
        ctx.err << terminalText(tx(CliText::NotReadable, {path, file.errorString()})) << "\n";
        return ExitUsage;
    }
    // A pipe or a device is read too (so /dev/stdin works), never past the limit.
    Result<QByteArray> read = readOpenFileBounded(file, XmlDocument::MaxFileSize);
    if (!read.ok) {
        ctx.err << terminalText(path) << ": " << read.error << "\n";
        return ExitFailed;
    }
    bytes = std::move(read.value);
    return ExitOk;
}

int loadNamedConfiguration(CliContext &ctx, const char *command, const QString &name,
                           ConfigurationFiles &files)
{
    // A copy with name as its only argument, so a command with several names can load each in
    // turn. The initialisers follow the member order of CliContext.
    CliContext named{ctx.appDir, {name}, ctx.out, ctx.err, ctx.command, ctx.program, ctx.options};
    return loadConfigurationFiles(named, command, files);
}

int loadConfigurationVariables(CliContext &ctx, const char *command, const QString &name,
                               ConfigurationFiles &files, QList<LintVariable> &variables)
{
    // The variables are taken from the loaded files, so a failed load must return first.
    if (const int code = loadNamedConfiguration(ctx, command, name, files); code != ExitOk)
        return code;
    variables = lintVariablesOf(files.conf);
    return ExitOk;
}

/*
 * Prepares configurations in a temporary workspace and runs the command tool on it; runIn puts the
 * workspace option before the caller's arguments.
 */
#include "CliFixture.h"

#include <QStandardPaths>

QString writeConfiguration(const TempWorkspace &tmp, const QString &name, const Sources &s)
{
    const QString dir = tmp.makeConfiguration(name);
    const QString rel = QStringLiteral("PROJECTS/") + name + u'/';
    // An empty but non-null text still makes a file, of zero bytes.
    if (!s.parGen.isNull())
        tmp.write(rel + QStringLiteral("ParGen.xml"), s.parGen);
    if (!s.variables.isNull())
        tmp.write(rel + QStringLiteral("IEC61850_Variables.xml"), s.variables);
    if (!s.knownCerts.isNull())
        tmp.write(rel + QStringLiteral("TLS_Known_Cert.xml"), s.knownCerts);
    return dir;
}

QStringList tableCommands()
{
    // The usage text on standard error lists the names between "Commands: ", 10 characters long,
    // and ". Run".
    const QByteArray err = runConfigurator({}).err;
    const qsizetype from = err.indexOf("Commands: ") + 10;
    return QString::fromUtf8(err.mid(from, err.indexOf(". Run", from) - from)).split(QStringLiteral(", "));
}

CliResult runIn(const TempWorkspace &tmp, const QStringList &args, int timeoutMs)
{
    return runConfigurator(QStringList{QStringLiteral("--workspace"), tmp.path()} + args, timeoutMs);
}

bool gitOnPath()
{
    return !QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty();
}

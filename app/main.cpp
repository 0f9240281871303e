#include "app/cli/Cli.h"
#include "ui/Desktop.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // The tool's folder is the executable's, unless --workspace names another.
    QString appDir;
    QString error;
    if (!parseGlobalOptions(args, appDir, &error)) {
        QTextStream(stderr) << error << "\n";
        return ExitUsage;
    }
    // A folder given on the command line is the user's to have; create it.
    if (!appDir.isEmpty())
        QDir().mkpath(appDir);
    if (isCliCommand(args)) {
        QCoreApplication app(argc, argv);
        if (appDir.isEmpty())
            appDir = QCoreApplication::applicationDirPath();
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int code = runCli(appDir, args, out, err);
        out.flush();
        err.flush();
        return code;
    }
    return runDesktop(argc, argv, appDir);
}

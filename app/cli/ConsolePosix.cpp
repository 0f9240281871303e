#include "app/cli/Console.h"

#include <QFileInfo>

QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

QString programName(const QString &argv0)
{
    return QFileInfo(argv0).fileName();
}

void prepareStandardStreams()
{}

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

// The yardstick of the command tool's compile: a Qt Core program that reads the three
// configuration files and writes two images of the given sizes, each through QSaveFile,
// which syncs the file to disk before it replaces the old one.
//   cli_yardstick IN1 IN2 IN3 OUT1 SIZE1 OUT2 SIZE2
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8)
        return 2;
    qsizetype read = 0;
    for (int n = 1; n <= 3; ++n) {
        QFile in(args[n]);
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        read += in.readAll().size();
    }
    for (int n = 4; n <= 6; n += 2) {
        QSaveFile out(args[n]);
        const QByteArray bytes(args[n + 1].toLongLong(), char(read & 0x7F));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return 1;
    }
    return 0;
}

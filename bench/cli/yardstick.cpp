#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

// The yardstick of the command tool's compile: a Qt Core program that reads the three
// configuration files and writes two images of the given sizes with the synced writes a
// compile makes: each image goes to a temporary file flushed to the device, the present
// first one gets a second name to be put back by, then the images replace the old ones
// and one flush of the folder makes both renames durable; the second name is removed.
//   cli_yardstick IN1 IN2 IN3 OUT1 SIZE1 OUT2 SIZE2
namespace {

bool writeSynced(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const ssize_t size = bytes.size();
    const bool ok = ::write(fd, bytes.constData(), size_t(size)) == size && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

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
    const QByteArray out1 = QFile::encodeName(args[4]);
    const QByteArray out2 = QFile::encodeName(args[6]);
    const QByteArray folder = out1.left(out1.lastIndexOf('/') + 1) + '.';
    const QByteArray fill(1, char(read & 0x7F));
    if (!writeSynced(out1 + ".part", fill.repeated(args[5].toLongLong()))
        || !writeSynced(out2 + ".part", fill.repeated(args[7].toLongLong())))
        return 1;
    const QByteArray kept = out1 + ".old.part";
    ::unlink(kept.constData()); // left by a killed run
    const bool hadOld = ::link(out1.constData(), kept.constData()) == 0;
    for (const QByteArray &out : {out1, out2})
        if (::rename((out + ".part").constData(), out.constData()) != 0)
            return 1;
    if (!syncFolder(folder))
        return 1;
    if (hadOld)
        ::unlink(kept.constData());
    return 0;
}

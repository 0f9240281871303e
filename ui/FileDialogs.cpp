#include "ui/FileDialogs.h"

#include "base/FileWrite.h"
#include "base/Xml.h"
#include "text/Message.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QFileDialog>

namespace {

FileDialogs::Responder &responder()
{
    static FileDialogs::Responder r;
    return r;
}

QStringList ask(QWidget *parent, FileDialogs::Kind kind, const QString &caption, const QString &filter)
{
    if (responder())
        return responder()(kind, caption, filter);
    switch (kind) {
    case FileDialogs::Kind::Open:
        return {QFileDialog::getOpenFileName(parent, caption, QString(), filter)};
    case FileDialogs::Kind::OpenMany:
        return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
    case FileDialogs::Kind::Save:
        return {QFileDialog::getSaveFileName(parent, caption, QString(), filter)};
    }
    return {};
}

QString first(const QStringList &paths)
{
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

namespace FileDialogs {

void setResponder(Responder r)
{
    responder() = std::move(r);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return first(ask(parent, Kind::Open, caption, filter));
}

QStringList openFileNames(QWidget *parent, const QString &caption, const QString &filter)
{
    QStringList paths = ask(parent, Kind::OpenMany, caption, filter);
    paths.removeAll(QString());
    return paths;
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return first(ask(parent, Kind::Save, caption, filter));
}

} // namespace FileDialogs

Result<QByteArray> readChosenFile(const QString &path)
{
    // The reader's errors name the file already.
    return readFileBounded(path, XmlDocument::MaxFileSize);
}

FileResult writeChosenFile(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomic(userNamedPath(path), bytes);
}

void showChosenFileError(QWidget *parent, const QString &path, const QString &error)
{
    Messages::showError(parent, tx(2901, {QDir::toNativeSeparators(path), error}));
}

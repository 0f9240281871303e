/*
 * Looks up a symbol in a module loaded at run time, trying candidate paths in order. The first
 * path that exists decides the outcome: a load or symbol failure there ends the search, and later
 * places are not tried.
 */
#include "base/Module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace {

#ifdef Q_OS_WIN
const QString kSuffix = QStringLiteral(".dll");
#else
const QString kSuffix = QStringLiteral(".so");
#endif

QString withSuffix(const QString &place)
{
    // Both "x" and "x.so" lead to "x.so" where the suffix is ".so".
    return place.endsWith(kSuffix) ? place : place + kSuffix;
}

} // namespace

Result<QFunctionPointer> resolveModuleFunction(QLibrary &library, const QString &file, const QString &name,
                                               const char *symbol)
{
    // A non-empty file is the sole candidate; the default folders are then ignored.
    QStringList places{file};
    if (file.isEmpty()) {
        const QString dir = QCoreApplication::applicationDirPath();
        places = {dir + u'/' + name};
#ifdef CONFIGURATOR_MODULE_DIR
        places << QDir::cleanPath(dir + QStringLiteral("/" CONFIGURATOR_MODULE_DIR "/") + name);
#endif
    }
    QStringList missing;
    for (const QString &place : places) {
        const QString path = withSuffix(place);
        if (!QFileInfo::exists(path)) {
            // Only the folder is kept, since the final message already names the module.
            missing.append(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
            continue;
        }
        // The caller owns library and must not unload it while the returned pointer is in use.
        library.setFileName(path);
        if (const QFunctionPointer f = library.resolve(symbol))
            return Result<QFunctionPointer>::success(f);
        // Found but broken (a library it needs is missing, say): that is the news.
        return Result<QFunctionPointer>::failure(
            QStringLiteral("the module %1 cannot be loaded: %2").arg(name, library.errorString()));
    }
    return Result<QFunctionPointer>::failure(QStringLiteral("the module %1 is not installed (not in %2)")
                                                 .arg(name, missing.join(QStringLiteral(" or "))));
}

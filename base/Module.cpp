#include "base/Module.h"

#include "BuildIdentity.h"
#include "base/BaseTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QByteArray>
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

// A foreign module's build as text: at most a line of printable ASCII, the rest escaped.
QString shownBuild(const char *build)
{
    if (!build)
        return baseText(BaseText::NoBuild);
    constexpr std::size_t kShown = 80;
    const std::size_t length = qstrnlen(build, kShown + 1);
    QString shown;
    for (std::size_t i = 0; i < qMin(length, kShown); ++i) {
        const auto c = static_cast<unsigned char>(build[i]);
        shown +=
            c > 0x20 && c < 0x7f ? QString(QChar(c)) : QStringLiteral("\\x%1").arg(c, 2, 16, QChar(u'0'));
    }
    return length > kShown ? shown + QStringLiteral("…") : shown;
}

QString lacking(const char *symbol)
{
    return baseText(BaseText::NoFunction, {QLatin1String(symbol)});
}

} // namespace

const char *programBuildIdentity()
{
    return CONFIGURATOR_BUILD_IDENTITY;
}

ModuleLoader::ModuleLoader(const QString &name, const QString &file) : m_name(name), m_file(file)
{}

void ModuleLoader::setFile(const QString &file)
{
    std::lock_guard lock(m_mutex);
    if (m_library.isLoaded())
        m_library.unload();
    m_checked = false;
    m_file = file;
}

QString ModuleLoader::file()
{
    std::lock_guard lock(m_mutex);
    return m_file;
}

Result<QFunctionPointer> ModuleLoader::function(const char *symbol)
{
    std::lock_guard lock(m_mutex);
    if (!m_checked)
        if (const Result<> loaded = load(); !loaded.ok)
            return Result<QFunctionPointer>::failure(loaded.error);
    if (const QFunctionPointer f = m_library.resolve(symbol))
        return Result<QFunctionPointer>::success(f);
    return Result<QFunctionPointer>::failure(unusable(lacking(symbol)));
}

Result<> ModuleLoader::load()
{
    QStringList places{m_file};
    if (m_file.isEmpty()) {
        const QString dir = QCoreApplication::applicationDirPath();
        places = {dir + u'/' + m_name};
#ifdef CONFIGURATOR_MODULE_DIR
        places << QDir::cleanPath(dir + QStringLiteral("/" CONFIGURATOR_MODULE_DIR "/") + m_name);
#endif
    }
    QStringList missing;
    for (const QString &place : places) {
        const QString path = withSuffix(place);
        if (QFileInfo::exists(path))
            return loadChecked(path);
        missing.append(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    }
    QString where = missing.takeFirst();
    for (const QString &place : std::as_const(missing))
        where = baseText(BaseText::Or, {where, place});
    return Result<>::failure(baseText(BaseText::ModuleNotInstalled, {m_name, where}));
}

Result<> ModuleLoader::loadChecked(const QString &path)
{
    m_library.setFileName(path);
    // Found but broken (a library it needs is missing, say): that is the news.
    if (!m_library.load())
        return Result<>::failure(baseText(BaseText::ModuleNotLoaded, {m_name, m_library.errorString()}));
    const auto build = reinterpret_cast<ModuleBuildFunction>(m_library.resolve(ModuleBuildSymbol));
    QString why;
    if (!build)
        why = lacking(ModuleBuildSymbol);
    else if (const char *theirs = build(); !theirs || qstrcmp(theirs, programBuildIdentity()) != 0)
        why = baseText(BaseText::OtherBuild, {shownBuild(theirs), QLatin1String(programBuildIdentity())});
    if (!why.isEmpty()) {
        const QString error = unusable(why);
        m_library.unload();
        return Result<>::failure(error);
    }
    m_checked = true;
    return Result<>::success();
}

QString ModuleLoader::unusable(const QString &why) const
{
    return baseText(BaseText::ModuleUnusable, {m_name, QDir::toNativeSeparators(m_library.fileName()), why});
}

#pragma once

#include "base/Result.h"

#include <QLibrary>
#include <QString>
#include <QtGlobal>

#include <mutex>

// What every module exports, as a plain C function: the build it belongs to. A module of
// another build has the same function names with other types behind them, so nothing else
// is resolved from a module until its build equals the program's.
using ModuleBuildFunction = const char *(*)();
inline constexpr char ModuleBuildSymbol[] = "configuratorModuleBuild";

// This program's build: the product version and a hash of what shapes the types the modules
// share (their headers, the compiler, Qt, the commit).
const char *programBuildIdentity();

// A module of this program: a shared library loaded when something first needs it, so that
// what does without it starts without it and the libraries it brings. Looked for at the file
// when one is given (a test names the one it built), else beside the executable (a build tree,
// Windows), else in the installed modules folder; the first that exists is the one used.
// Safe to use from several threads.
class ModuleLoader
{
public:
    explicit ModuleLoader(const QString &name, const QString &file = {});

    // Looks at file from now on (empty: where the installed program looks); unloads the module.
    void setFile(const QString &file);
    QString file();
    // The function the module exports as symbol, or why there is none: the module is missing,
    // does not load, is of another build or lacks the function.
    Result<QFunctionPointer> function(const char *symbol);

private:
    Result<> load();
    Result<> loadChecked(const QString &path);
    QString unusable(const QString &why) const;

    std::mutex m_mutex;
    QLibrary m_library;
    QString m_name, m_file;
    bool m_checked = false;
};

// A module's function as the type its header declares.
template<typename Function>
Result<Function> typedModuleFunction(const Result<QFunctionPointer> &f)
{
    if (!f.ok)
        return Result<Function>::failure(f.error);
    return Result<Function>::success(reinterpret_cast<Function>(f.value));
}

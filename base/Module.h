#pragma once

#include "base/Result.h"

#include <QString>
#include <QtGlobal>

class QLibrary;

// A module of this program: a shared library loaded when something first needs it, so that
// what does without it starts without it and the libraries it brings. Looked for at file when
// that is given (a test names the one it built), else beside the executable (a build tree,
// Windows), else in the installed modules folder. Resolves symbol in the first that loads.
Result<QFunctionPointer> resolveModuleFunction(QLibrary &library, const QString &file, const QString &name,
                                               const char *symbol);

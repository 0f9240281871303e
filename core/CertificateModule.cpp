/*
 * Keeps one library handle for the whole process and looks up functions in it, leaving what the
 * loaded library cannot resolve to resolveModuleFunction.
 */
#include "core/CertificateModule.h"

#include "base/Module.h"

#include <QLibrary>

namespace {

struct Module
{
    QLibrary library;
    QString file;
};

Module &module()
{
    static Module m;
    return m;
}

} // namespace

void setCertificateModuleFile(const QString &file)
{
    Module &m = module();
    // Function pointers obtained earlier may dangle after this, so they must be fetched again.
    if (m.library.isLoaded())
        m.library.unload();
    m.file = file;
}

Result<QFunctionPointer> certificateModuleFunction(const char *symbol)
{
    Module &m = module();
    if (m.library.isLoaded())
        if (const QFunctionPointer f = m.library.resolve(symbol))
            return Result<QFunctionPointer>::success(f);
    return resolveModuleFunction(m.library, m.file, QStringLiteral(CERTIFICATE_MODULE), symbol);
}

/*
 * Holds one loader, built on first use and shared by the three functions, so a file set here
 * applies to later lookups.
 */
#include "core/CertificateModule.h"

#include "base/Module.h"

namespace {

ModuleLoader &module()
{
    static ModuleLoader m(QStringLiteral(CERTIFICATE_MODULE));
    return m;
}

} // namespace

void setCertificateModuleFile(const QString &file)
{
    module().setFile(file);
}

QString certificateModuleFile()
{
    return module().file();
}

Result<QFunctionPointer> certificateModuleFunction(const char *symbol)
{
    return module().function(symbol);
}

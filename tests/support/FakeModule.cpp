// Libraries under a module's name that are not this build's module: one of another build (the
// same functions, with other types behind them), one of this build lacking the functions, and
// an unrelated one. Calling a function of the first would be the crash the loader prevents.
#include <QtGlobal>

#include <cstdlib>

#ifdef FAKE_THIS_BUILD
#include "BuildIdentity.h"
#define FAKE_BUILD CONFIGURATOR_BUILD_IDENTITY
#endif

extern "C" {

#ifdef FAKE_BUILD
Q_DECL_EXPORT const char *configuratorModuleBuild()
{
    return FAKE_BUILD;
}
#endif

#ifdef FAKE_FUNCTIONS
Q_DECL_EXPORT void configuratorDecodeCertificate()
{
    std::abort();
}

Q_DECL_EXPORT void configuratorLintCertificates()
{
    std::abort();
}

Q_DECL_EXPORT void configuratorVersionQuery()
{
    std::abort();
}
#endif

Q_DECL_EXPORT int configuratorFakeModule()
{
    return 0;
}
}

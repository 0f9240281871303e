// Compiled into each module (not into the program): the build the module belongs to, which the
// program's ModuleLoader compares with its own before it resolves anything else.
#include "base/Module.h"

#include "BuildIdentity.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT const char *configuratorModuleBuild()
{
    return CONFIGURATOR_BUILD_IDENTITY;
}

static_assert(std::is_same_v<decltype(&configuratorModuleBuild), ModuleBuildFunction>);

/*
 * Reports zero folders and zero files, ignoring the path it receives.
 */
#include "core/WorkspaceModes.h"

TightenedModes tightenWorkspaceModes(const QString &)
{
    return {};
}

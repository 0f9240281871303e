#pragma once

#include <QString>

// How many entries tightenWorkspaceModes closed to the group and to others.
struct TightenedModes
{
    int folders = 0;
    int files = 0;
};

// Closes to the group and to others the tool's folders below appDir (MASTER, PROJECTS,
// LANGUAGE, each configuration and its bin) and the files in the configurations' folders,
// which hold keys and passwords: workspaces of older versions left them readable by all.
// Only the owner's entries; links are neither followed nor changed, other entries (appDir
// itself, a configuration's own sub-folders) are left as they are, and nothing is created.
// Nothing to do on Windows, whose folders inherit the user's access list.
TightenedModes tightenWorkspaceModes(const QString &appDir);

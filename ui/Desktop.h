#pragma once

#include <QString>

// Runs the configurator's windows; an empty appDir means the executable's folder.
int runDesktop(int argc, char *argv[], QString appDir);

#pragma once

#include <QString>

// Runs the configurator's windows; an empty appDir means defaultAppDir().
int runDesktop(int argc, char *argv[], QString appDir);

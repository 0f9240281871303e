#include "app/cli/Cli.h"

// The command tool: the same commands, linked without Qt Gui and Widgets.
int main(int argc, char *argv[])
{
    return runMain(argc, argv, nullptr);
}

/*
 * Hands the command line to runMain, with runDesktop for the desktop.
 */
#include "app/cli/Cli.h"
#include "ui/Desktop.h"

int main(int argc, char *argv[])
{
    return runMain(argc, argv, runDesktop);
}

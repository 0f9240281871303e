#pragma once

#include <QIODevice>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

// The command line and the standard streams as each platform hands them over.

// Every argument, the program's first, exactly as typed.
QStringList commandLineArguments(int argc, char *argv[]);
// The name the usage and errors show for argument 0.
QString programName(const QString &argv0);
// Makes standard output and error write the bytes given to them, unchanged.
void prepareStandardStreams();
// What the commands' text goes through to stream (stdout, stderr), UTF-8: its bytes to a
// file or pipe, the same characters to a console of Windows.
std::unique_ptr<QIODevice> standardStreamDevice(FILE *stream);

// Ctrl+C in the terminal asks a fleet run to stop after the current device.
void catchInterrupt();
bool interruptRequested();
void clearInterrupt();

// Run in the updater's process before it starts, so that the terminal's Ctrl+C,
// which reaches every program of the terminal's group, does not cut a device's
// update off in its middle. Empty where there is no such step.
std::function<void()> updaterIgnoresInterrupt();

// What --help of program adds about running it from a console; empty where nothing.
QString consoleHelpNote(const QString &program);

// Standard output is a terminal: the overall progress line is drawn there.
bool stdoutIsTerminal();

#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

struct Workspace;

// The two memory images of one compile.
struct CompiledImages
{
    QByteArray bank1; // always 2048 bytes after a successful compile
    QByteArray bank2; // at most kBank2Limit bytes
};

constexpr int kBank1Size = 2048;
constexpr int kBank2Limit = 524288;

// Builds both images from the three configuration files. Fails with the parser's
// message for a file that is not XML, or when bank 2 would not fit the device.
FileResult Compile_Images(const QString &parGenFile, const QString &variablesFile,
                          const QString &knownCertFile, CompiledImages &images);
// The same for the active configuration.
FileResult Compile_Images(const Workspace &ws, CompiledImages &images);
// The same from a configuration's files as they were read, each parsed once.
struct Configuration;
FileResult Compile_Images(const Configuration &c, CompiledImages &images);
// Writes bin/bank1.bin and bin/bank2.bin of the active configuration: both new or
// both as they were. Two writers at once need the configuration's lock around it.
FileResult Write_Images(const Workspace &ws, const CompiledImages &images);
// Compile_Images then Write_Images under the configuration's lock, as every update starts.
FileResult compileAndWriteImages(const Workspace &ws, CompiledImages &images);

/*
 * Times a compile of the largest configuration together with the write of its images, and beside
 * it a floor to judge that time by. Each benchmark builds its own Fixture before the timed loop,
 * so making the project files stays out of the figure. Both report the image size in image_bytes,
 * so the two rows can be matched.
 */
#include "compiler/Compiler.h"
#include "base/FileWrite.h"
#include "core/Workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"

namespace {

struct Fixture
{
    QTemporaryDir dir;
    Workspace ws;

    Fixture()
    {
        // The order matters: the name and folder go in before Set_Files, and the configuration is
        // written last because it goes to the file paths the workspace holds by then.
        ws.ProjectName = QStringLiteral("Large");
        ws.ProjectDir = dir.filePath(QStringLiteral("Large"));
        QDir().mkpath(ws.ProjectDir + QStringLiteral("/bin"));
        Set_Files(ws);
        writeLargestConfiguration(ws);
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_CompileAndWrite(benchmark::State &state)
{
    Fixture fx;
    qint64 bytes = 0;
    for (auto _ : state) {
        CompiledImages images;
        if (!Compile_Images(fx.ws, images).ok || !Write_Images(fx.ws, images).ok) {
            state.SkipWithError("compile failed");
            return;
        }
        bytes = images.bank1.size() + images.bank2.size();
    }
    state.counters["image_bytes"] = double(bytes);
}

// The floor: the same three files read and the same image bytes written, no parsing.
void BM_ReadAndWriteFloor(benchmark::State &state)
{
    Fixture fx;
    CompiledImages images;
    // Compiled once outside the loop: only the sizes of the two images are used below.
    if (!Compile_Images(fx.ws, images).ok) {
        state.SkipWithError("the fixture does not compile");
        return;
    }
    const QString bin = fx.ws.binDir();
    for (auto _ : state) {
        qint64 read = 0;
        for (const QString &path : {fx.ws.ParGenFile, fx.ws.IEC61850VariablesFile, fx.ws.TLSKnownCertFile})
            read += readAll(path).size();
        benchmark::DoNotOptimize(read);
        QByteArray bank1(images.bank1.size(), '\0');
        QByteArray bank2(images.bank2.size(), '\0');
        (void)writeFileAtomic(bin + QStringLiteral("/bank1.bin"), bank1, true);
        (void)writeFileAtomic(bin + QStringLiteral("/bank2.bin"), bank2, true);
    }
    state.counters["image_bytes"] = double(images.bank1.size() + images.bank2.size());
}

} // namespace

BENCHMARK(BM_CompileAndWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndWriteFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

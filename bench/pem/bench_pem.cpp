#include "core/CertificatePem.h"
#include "base/Xml.h"

#include <benchmark/benchmark.h>

// The PEM reader on inputs as large as import-cert takes, each beside a yardstick that
// makes one pass over the same bytes (counting its lines): the ratio stays flat as the
// input grows when the reader is linear.
namespace {

QByteArray repeated(const QByteArray &line, qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() + line.size() <= size)
        bytes += line;
    return bytes;
}

// BEGIN lines that never end: each one used to start a search to the end of the text.
QByteArray beginLines(qsizetype size)
{
    return repeated("-----BEGIN A-----\n", size);
}

// One block of base64 lines that never ends.
QByteArray openBlock(qsizetype size)
{
    return "-----BEGIN CERTIFICATE-----\n" + repeated(QByteArray(64, 'A') + '\n', size - 28);
}

// Text between blocks without any block at all.
QByteArray plainText(qsizetype size)
{
    return repeated("Bag Attributes: friendlyName: a name of the certificate\n", size);
}

QByteArray input(int kind, qsizetype size)
{
    return kind == 0 ? beginLines(size) : kind == 1 ? openBlock(size) : plainText(size);
}

void BM_LineCount(benchmark::State &state)
{
    const QByteArray bytes = input(int(state.range(0)), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes.count('\n'));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ReadPem(benchmark::State &state)
{
    const QByteArray bytes = input(int(state.range(0)), state.range(1));
    for (auto _ : state) {
        QStringList certificates;
        benchmark::DoNotOptimize(readPemCertificates(bytes, certificates).ok);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Kinds 0 to 2 as above, at 256 KiB and at the 8 MiB limit.
void sizes(benchmark::internal::Benchmark *b)
{
    for (int kind = 0; kind < 3; ++kind)
        for (qsizetype size : {qsizetype(256) * 1024, qsizetype(XmlDocument::MaxFileSize)})
            b->Args({kind, size});
}

} // namespace

BENCHMARK(BM_LineCount)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPem)->Apply(sizes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

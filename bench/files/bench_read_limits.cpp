#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableCsv.h"
#include "core/VariableList.h"
#include "base/Xml.h"
#include "text/TextTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Each reader at its file-size limit: time, and the peak memory it adds as a
// multiple of the file's size.
namespace {

QString write(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", name);
    return path;
}

// Rows of real variables up to the limit: the many small elements a list file can have.
QByteArray variablesAtLimit()
{
    QByteArray xml = "<IEC61850_Variables>";
    const QByteArray end = "</IEC61850_Variables>";
    for (int i = 0;; ++i) {
        const QByteArray row = "<row Enable=\"Y\" Name=\"Var_" + QByteArray::number(i)
                               + "\" Type=\"Int\" Length=\"2\" ReadOnly=\"N\" Position=\"0\" StartBit=\"\" "
                                 "Conversion=\"None\" MultiplicationFactor=\"None\" Swap=\"N\" "
                                 "SwapWord=\"N\" Mnemonic=\"\"/>";
        if (xml.size() + row.size() + end.size() > XmlDocument::MaxFileSize)
            break;
        xml += row;
    }
    return xml + end;
}

// One text as large as the limit allows: a pasted certificate that never ends.
QByteArray parGenAtLimit()
{
    const QByteArray head = "<Par_Gen><TLS_Server_Server_Certificate>";
    const QByteArray tail = "</TLS_Server_Server_Certificate></Par_Gen>";
    QByteArray line = QByteArray(63, 'S') + "&#13;\n";
    QByteArray body;
    while (head.size() + body.size() + line.size() + tail.size() <= XmlDocument::MaxFileSize)
        body += line;
    return head + body + tail;
}

QByteArray languageAtLimit()
{
    QByteArray text = "\xEF\xBB\xBF";
    for (int i = 0; text.size() < TextTable::MaxLanguageFileSize - 64; ++i)
        text += "STR" + QByteArray::number(i % 4100).rightJustified(4, '0') + " = \xC2\xB6text "
                + QByteArray::number(i) + "\xC2\xB6\r\n";
    return text;
}

// A figure of /proc/self/status in KiB: VmHWM is the peak, VmRSS the present size.
long statusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return 0;
}

// Linux resets the peak to the current size when "5" is written to clear_refs.
// Memory the allocator kept from an earlier run would hide this one's peak: it
// goes back to the system first.
void resetPeak()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

template<typename Read>
void measure(benchmark::State &state, const QByteArray &bytes, Read read)
{
    QTemporaryDir dir;
    const QString path = write(dir, "file", bytes);
    double worst = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKiB("VmRSS");
        read(path);
        worst = std::max(worst, double(statusKiB("VmHWM") - before) * 1024.0 / double(bytes.size()));
    }
    state.counters["file_MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["peak_x_file"] = worst;
}

void BM_ParGenAtLimit(benchmark::State &state)
{
    measure(state, parGenAtLimit(), [](const QString &path) {
        ParGenData d;
        if (!Load_ParGen(path, d).ok)
            qFatal("ParGen.xml not read");
        benchmark::DoNotOptimize(d);
    });
}

void BM_VariablesAtLimit(benchmark::State &state)
{
    measure(state, variablesAtLimit(), [](const QString &path) {
        QList<TIEC61850_Var_Row> rows;
        if (!loadVariableList(path, rows).ok)
            qFatal("variable list not read");
        benchmark::DoNotOptimize(rows);
    });
}

void BM_LanguageAtLimit(benchmark::State &state)
{
    measure(state, languageAtLimit(), [](const QString &path) {
        TextTable t;
        t.Build_Default_Texts();
        t.Load_Lang_File(path);
        benchmark::DoNotOptimize(t);
    });
}

// The spreadsheet file as large as import-variables reads: a header, then one
// character repeated, so that the reader meets a record or a field per byte.
QByteArray csvAtLimit(char filler)
{
    const QByteArray header = variablesToCsv({});
    return header + QByteArray(XmlDocument::MaxFileSize - header.size(), filler);
}

void readCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("CSV file not read");
    const Result<CsvVariables> read = variablesFromCsv(f.readAll());
    benchmark::DoNotOptimize(read);
}

void BM_CsvLineBreaksAtLimit(benchmark::State &state)
{
    measure(state, csvAtLimit('\n'), readCsv);
}

void BM_CsvDelimitersAtLimit(benchmark::State &state)
{
    measure(state, csvAtLimit(','), readCsv);
}

} // namespace

BENCHMARK(BM_ParGenAtLimit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VariablesAtLimit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LanguageAtLimit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CsvLineBreaksAtLimit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CsvDelimitersAtLimit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();

// One redraw of the certificate editor's table after a new row is selected, with
// ten 64 KB certificates beside ten one-line ones (offscreen). The budget is a
// frame: 16 ms.
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "tableeditor/EditorGrid.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "ui/UTLS_Server_Known_Cert.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

// A certificate as pasted: PEM lines of 64 characters with CR LF, size bytes in all.
QString certificate(int size, int seed)
{
    QString text = QStringLiteral("-----BEGIN CERTIFICATE-----\r\n");
    const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    int n = seed;
    // Whole lines are added until at most 27 characters of size are left, so the result can end a
    // little over it: 65536 gives 993 lines of 66 characters and 65592 characters in all.
    while (text.size() < size - 27) {
        for (int i = 0; i < 64; ++i)
            text.append(alphabet.at((n = (n * 1103515245 + 12345) & 0x7fffffff) % 64));
        text.append(QStringLiteral("\r\n"));
    }
    return text + QStringLiteral("-----END CERTIFICATE-----");
}

void BM_CertificateEditorRedraw(benchmark::State &state)
{
    const int size = int(state.range(0));
    QTemporaryDir dir;
    Workspace ws;
    Init_Workspace(ws, dir.path());
    TextTable texts;
    texts.Build_Default_Texts();
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
    // Answers messages that reach the responder with false, so the run waits for nobody; the null
    // set after the loop takes it away again.
    Messages::setResponder([](Messages::Kind, const QString &) { return false; });
    TFTLS_Server_Known_Cert editor(ctx);
    editor.show();
    QCoreApplication::processEvents();
    EditorGrid &grid = *editor.ASG;
    for (int r = 1; r < grid.rowCount(); ++r) {
        grid.setCells(2, r,
                      size > 100 ? certificate(size, r) : QStringLiteral("-----BEGIN CERTIFICATE-----"));
        grid.setCells(3, r, QStringLiteral("peer %1").arg(r));
    }
    QWidget *viewport = grid.table()->viewport();
    // Painting once before the loop keeps the cost of the first paint out of the measured
    // iterations.
    viewport->repaint();
    int row = 1;
    for (auto _ : state) {
        // Steps through rows 1 to rowCount - 1 and back, never row 0: with 11 rows, 9 gives 10 and
        // 10 gives 1.
        row = row % (grid.rowCount() - 1) + 1;
        grid.selectRow(row);
        // repaint() paints before it returns, where update() would only queue the paint and leave
        // it out of the timing.
        viewport->repaint();
    }
    Messages::setResponder(nullptr);
    state.counters["cert_bytes"] = size;
}

} // namespace

BENCHMARK(BM_CertificateEditorRedraw)->Arg(30)->Arg(64 * 1024)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::map<int, double> m = runBenchmarksByCounter(argc, argv, "cert_bytes");
    // at() throws on a missing key, so the ratio is printed only when both sizes have a result.
    if (m.count(30) && m.count(64 * 1024))
        std::printf(
            "64 KB certificates / one-line certificates: %.2fx (%.3f ms / %.3f ms); budget 16 ms: %s\n",
            m.at(64 * 1024) / m.at(30), m.at(64 * 1024), m.at(30), m.at(64 * 1024) < 16 ? "met" : "missed");
    return 0;
}

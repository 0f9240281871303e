// One keystroke in the variables editor until the byte map under the grid is redrawn
// (offscreen): the cell's new Position, the map read from the grid's rows as the
// compiler would read them, and the pane painted. 50 variables against the yardstick
// of one; the budget is 4 ms.
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "tableeditor/ByteMapPane.h"
#include "tableeditor/EditorGrid.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "ui/UIEC61850_Variables.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

void BM_ByteMapAfterKeystroke(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    Workspace ws;
    Init_Workspace(ws, dir.path());
    (void)Create_Configuration(ws, QStringLiteral("Bench"));
    Activate_Configuration(ws, QStringLiteral("Bench"));
    TextTable texts;
    texts.Build_Default_Texts();
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
    Messages::setResponder([](Messages::Kind, const QString &) { return false; });
    // Every kind of row: words, floats and bits side by side, a few sharing bytes.
    QList<TIEC61850_Var_Row> rows;
    for (int n = 0; n < count; ++n) {
        const QString type = n % 3 == 0   ? QStringLiteral("Int")
                             : n % 3 == 1 ? QStringLiteral("Float")
                                          : QStringLiteral("Digital (Bit)");
        rows.append({"Y", QStringLiteral("Value %1").arg(n), type,
                     type == u"Int"     ? "2"
                     : type == u"Float" ? "4"
                                        : "1",
                     "N", QString::number(n * 5),
                     type == u"Digital (Bit)" ? QString::number(n % 8) : QString(), "None", "None", "N", "N",
                     ""});
    }
    (void)saveVariableList(ws.IEC61850VariablesFile, rows);
    TFIEC61850_Variables editor(ctx);
    editor.show();
    QCoreApplication::processEvents();
    EditorGrid &grid = *editor.ACG;
    ByteMapPane &pane = *editor.P_ByteMap;
    int step = 0;
    for (auto _ : state) {
        // The Position of the first row moves back and forth by one byte.
        grid.setCells(6, 1, QString::number(++step % 2));
        QCoreApplication::processEvents();
        pane.repaint();
    }
    Messages::setResponder(nullptr);
    state.counters["variables"] = count;
}

} // namespace

BENCHMARK(BM_ByteMapAfterKeystroke)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::map<int, double> m = runBenchmarksByCounter(argc, argv, "variables");
    if (m.count(1) && m.count(50))
        std::printf("50 variables / one: %.2fx (%.3f ms / %.3f ms); budget 4 ms: %s\n", m.at(50) / m.at(1),
                    m.at(50), m.at(1), m.at(50) < 4 ? "met" : "missed");
    return 0;
}

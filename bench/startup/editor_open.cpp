// The tool's window on a workspace that reopens its last configuration, then its variables
// editor opened twice: the milliseconds from the open to the end of the editor's first paint,
// the first time and the second, written to the file named second on the command line.
#include "core/Workspace.h"
#include "tableeditor/RowClipboard.h"
#include "text/TextTable.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UKestroneFirmWare.h"
#include "widgets/FocusFrameStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Ends the editor's modal loop once its first paint, children included, is over.
class CloseAfterPaint : public QObject
{
public:
    explicit CloseAfterPaint(QDialog *dialog) : m_dialog(dialog) { dialog->installEventFilter(this); }
    ~CloseAfterPaint() override { m_dialog->removeEventFilter(this); }
    Clock::time_point painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] {
                painted = Clock::now();
                m_dialog->reject();
            });
        }
        return false;
    }

private:
    QDialog *m_dialog;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    QApplication app(argc, argv);
    // The style the tool's windows have (runDesktop sets it).
    installApplicationStyle();
    Workspace ws;
    TextTable texts;
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
    auto *window = new TFKestroneFirmWare(ctx, QString::fromLocal8Bit(argv[1]));
    window->show();
    // The window's paint, and the findings badge counted beside it.
    for (int i = 0; i < 10 || (window->property("startupWorkPending").toBool() && i < 100000); ++i)
        QCoreApplication::processEvents();
    QByteArray out;
    for (int i = 0; i < 2; ++i) {
        const Clock::time_point start = Clock::now();
        TFIEC61850_Variables *editor = window->variablesDialog();
        CloseAfterPaint closer(editor);
        editor->exec();
        out += QByteArray::number(std::chrono::duration<double, std::milli>(closer.painted - start).count())
               + '\n';
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() ? 0 : 1;
}

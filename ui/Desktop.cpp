#include "ui/Desktop.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/RowClipboard.h"
#include "ui/UKestroneFirmWare.h"

#include "ui/Widgets.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int runDesktop(int argc, char *argv[], QString appDir)
{
    QApplication app(argc, argv);
    LiteralToolTips literalToolTips;
    app.installEventFilter(&literalToolTips);
    if (appDir.isEmpty())
        appDir = QCoreApplication::applicationDirPath();
    Workspace ws;
    TextTable texts;
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
    TFKestroneFirmWare window(ctx, appDir);
    if (QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    // Start-up measurement only: close (and so save) as soon as the window is up.
    if (qEnvironmentVariableIsSet("CONFIGURATOR_STARTUP_PROBE"))
        QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}

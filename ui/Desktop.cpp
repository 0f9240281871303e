#include "ui/Desktop.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/RowClipboard.h"
#include "ui/StartupProbe.h"
#include "ui/UKestroneFirmWare.h"

#include "ui/Widgets.h"

#include <QApplication>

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
    // Never deleted: closing the window has saved the settings, and tearing
    // down every window only delays the end of the process.
    auto *window = new TFKestroneFirmWare(ctx, appDir);
    centreOnScreen(window);
    StartupProbe::watch(window);
    window->show();
    return app.exec();
}

#include "ui/Desktop.h"

#include "core/BuildConstants.h"
#include "core/Workspace.h"
#include "text/TextTable.h"

#include <QApplication>
#include <QWidget>

int runDesktop(int argc, char *argv[], QString appDir)
{
    QApplication app(argc, argv);
    if (appDir.isEmpty())
        appDir = QCoreApplication::applicationDirPath();
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, appDir);
    QWidget window;
    window.setWindowTitle(Build::WindowTitle);
    window.show();
    const int code = app.exec();
    Save_Setting(ws);
    return code;
}

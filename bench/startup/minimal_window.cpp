// The first yardstick: one empty window of the main window's size.
#include "ui/StartupProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 440);
    StartupProbe::watch(&window);
    window.show();
    return app.exec();
}

// The second yardstick: a window of the main window's size with one label and one button.
#include "ui/StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 440);
    auto *label = new QLabel(QStringLiteral("Configuration"), &window);
    label->move(16, 16);
    auto *button = new QPushButton(QStringLiteral("New"), &window);
    button->setGeometry(80, 112, 170, 36);
    StartupProbe::watch(&window);
    window.show();
    return app.exec();
}

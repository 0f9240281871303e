#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 440);
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}

#include <QCoreApplication>

// The yardstick of the command tool: a Qt program that starts and ends.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}

#pragma once

#include <QList>
#include <QString>

struct Configuration;
struct Difference;

// What diff tells of two configurations.
struct DeviceComparison
{
    QList<Difference> differences;
    // Which of the two (0 or 1) did not compile, or -1; then only the texts were compared.
    int notCompiled = -1;
    QString compileError;
};

// When both compile (in memory, bin/ left alone): every difference of their images as
// what the device gets (a baud rate, a variable's length, a known certificate), each
// with the texts of the files, read as the compiler reads them, that made it; then the
// differences of the texts as the editors hold them that reach neither image, marked
// so. When one does not compile, the texts' differences alone.
DeviceComparison compareForDevice(const Configuration &a, const Configuration &b);

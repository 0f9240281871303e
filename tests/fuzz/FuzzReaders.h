#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The readers of outside input, each fed one file's bytes. The fuzz targets and
// the replay test call the same functions, so a stored input fails both the same way.
QStringList fuzzReaderNames();
// Runs the named reader on bytes; aborts with a message when a reader breaks a rule
// its callers rely on. Returns false for an unknown name.
bool runFuzzReader(const QString &name, const QByteArray &bytes);

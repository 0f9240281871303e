#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The TLS texts as the compiler puts them into bank 2.
struct CompiledTls
{
    bool tlsOn = false;
    QString key, keyPassword, server, root;
    bool knownOn = false; // the known list enters the image only with TLS on as well
    QList<QPair<int, QString>> known; // each compiled row: its row in the file, its certificate
};

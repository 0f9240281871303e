#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct Configuration;
struct Workspace;

// One configuration as the inventory lists it; what is unknown stays empty or invalid.
struct InventoryRow
{
    QString name;
    QString error; // why the configuration could not be read; empty when it was
    QString address; // the device's IP address as typed, "192.168.0.10"
    QString port; // the IEC 61850 port as typed
    bool tls = false;
    QString serverSubject, serverIssuer;
    QDateTime serverNotAfter, rootNotAfter;
    int knownEnabled = 0;
    QDateTime knownEarliestNotAfter;
    int variables = 0;
    QDateTime compiledAt; // bin/bank1.bin's time; invalid when there are no images
    QByteArray bank1Sha256, bank2Sha256; // hex
    // The earliest notAfter of what lint judges: the server and root fields, the known list in use.
    QDateTime earliestNotAfter;
};

struct Inventory
{
    QDateTime at;
    int expiringDays = 0;
    QList<InventoryRow> rows; // by earliest expiry; then those without one, then those not read
};

// Within expiringDays of at, as lint warns; an expired one too.
bool rowExpiring(const InventoryRow &row, const QDateTime &at, int expiringDays);
// The row of a configuration read; fails only when its certificates cannot be read at all.
InventoryRow inventoryRow(const Configuration &c);
// Every configuration of ws's PROJECTS, each read on its own: one that cannot be read is a row that
// says why.
Inventory readInventory(const Workspace &ws, const QDateTime &at, int expiringDays);
bool anyExpiring(const Inventory &inventory);

// The stable names of the columns, as JSON keys and CSV captions.
QStringList inventoryKeys();
// The rows' values by inventoryKeys, as text ("" for unknown); "expiring" as "true"/"false".
QStringList inventoryValues(const Inventory &inventory, const InventoryRow &row);
QByteArray inventoryJson(const Inventory &inventory);
// As the other CSV files: RFC 4180, CRLF, UTF-8 with a BOM, formula-like cells marked.
QByteArray inventoryCsv(const Inventory &inventory);

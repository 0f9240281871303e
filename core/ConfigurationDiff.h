#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct ParGenData;
struct TIEC61850_Var_Row;
struct TKnown_Cert_Row;

// One difference between two configurations, or two images, as a person reads it.
struct Difference
{
    enum class Kind { Changed, Moved, Added, Removed };
    QString file;
    QString where; // an element, a variable's Name and attribute, a certificate, an image field
    Kind kind = Kind::Changed;
    QString before; // as shown; Moved, Added, Removed: the row numbers
    QString after;
    // Only that it changed: a password or the key, whose value is never shown, or
    // image bytes that mean nothing on their own.
    bool withoutValues = false;

    bool operator==(const Difference &) const = default;
};

// The three files of one configuration as loaded.
struct ConfigurationContent
{
    const ParGenData &parGen;
    const QList<TIEC61850_Var_Row> &variables;
    const QList<TKnown_Cert_Row> &knownCerts;
};

// Field by field, in file order: the elements of ParGen.xml (list choices by
// their texts, secrets only as changed, certificates by fingerprint and
// subject), then the variables matched by Name and the known certificates
// matched by certificate, so that a moved row is one move and not a dozen changes.
QList<Difference> compareConfigurations(const ConfigurationContent &a, const ConfigurationContent &b);

// "file: where: before → after" and the like.
QString differenceLine(const Difference &d);
// Its last part alone: "before → after", "row 3 → 5", "changed"…
QString differenceChange(const Difference &d);
// The list as a JSON array of {"file", "where", "change", "before", "after"}.
QByteArray differencesJson(const QList<Difference> &differences);

// "SHA-256 AB:…:EF, CN=name" for a PEM certificate; a text that holds none is
// described by its size.
QString certificateDescription(const QString &pem);

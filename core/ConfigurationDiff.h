#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct ParGenData;
struct TIEC61850_Var_Row;
struct TKnown_Cert_Row;

// A text of one configuration file, as the compiler reads it, in A and in B: one of the
// causes of a difference of the images. where is an element, or a variable's Name and
// attribute, as a difference of the files names it.
struct SourceChange
{
    QString file;
    QString where; // empty for the file itself
    QString change; // "\"7\" → \"12\"", "missing → \"Y\"", "changed", "row 2 → 3"…

    bool operator==(const SourceChange &) const = default;
};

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
    // Of what the device gets: the texts of the files that made it.
    QList<SourceChange> from;
    // Of the files' texts, while both images stay as they are.
    bool notOnDevice = false;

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

// "file: where: before → after" and the like, then " (from …)" with its causes, or
// " (not reaching the device)".
QString differenceLine(const Difference &d);
// Its last part alone: "before → after", "row 3 → 5", "changed"…
QString differenceChange(const Difference &d);
// "file: where: change; …" of its causes; with labels, each where as a window names it
// (see labelledPlace).
class TextTable;
QString differenceSources(const Difference &d, const TextTable *labels = nullptr);
// The list as a JSON array of {"file", "where", "change", "before", "after"}, with "from"
// (the causes' lines, in English) or "reachesDevice": false where the line says so, and
// "text": the line in the language shown.
QByteArray differencesJson(const QList<Difference> &differences);
// Whether the two compiled images differ, as far as the list tells: it holds a line that
// is not marked as staying off the device.
bool reachesDevice(const QList<Difference> &differences);

// Pairs each of a's keys with the first unpaired equal key of b: pair[i] is b's index
// for a's i, or -1.
template<typename Key>
QList<int> pairRows(const QList<Key> &a, const QList<Key> &b)
{
    QList<int> pair(a.size(), -1);
    QList<bool> taken(b.size(), false);
    for (qsizetype i = 0; i < a.size(); ++i)
        for (qsizetype j = 0; j < b.size(); ++j)
            if (!taken[j] && a[i] == b[j]) {
                pair[i] = int(j);
                taken[j] = true;
                break;
            }
    return pair;
}

// What identifies a certificate: its DER bytes, or its text when it holds none.
QByteArray certificateKey(const QString &text);

// "SHA-256 AB:…:EF, CN=name" for a PEM certificate; a text that holds none is
// described by its size.
QString certificateDescription(const QString &pem);
// The text itself, for two texts of one certificate: "1208 bytes, CR LF line ends".
QString certificateTextDescription(const QString &pem);

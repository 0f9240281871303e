/*
 * Compares two loaded configurations and words the differences as lines or JSON.
 * compareConfigurations fills one list: the ParGen elements position by position, then the
 * variable and certificate rows, which are cut at the first blank key, matched by key and turned
 * into entries by compareRows. The wording functions build on one another: differenceLine wraps
 * differenceChange and differenceSources, and differencesJson puts that line beside the separate
 * fields. The comparison leaves an entry's from and notOnDevice at their defaults; the wording
 * functions only read them.
 */
#include "core/ConfigurationDiff.h"

#include "base/TextRules.h"
#include "core/CertificatePem.h"
#include "core/FieldLabels.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>

namespace {

using Kind = Difference::Kind;

const QString kParGen = QStringLiteral("ParGen.xml");
const QString kVariables = QStringLiteral("IEC61850_Variables.xml");
const QString kKnown = QStringLiteral("TLS_Known_Cert.xml");

// The DER bytes of the first PEM block, or empty.
QByteArray firstDer(const QString &pem)
{
    // A marker that is not found is carried on as -1 by hand, because indexOf would take a start
    // of -1 as the last character.
    const qsizetype begin = pem.indexOf(QLatin1String("-----BEGIN "));
    const qsizetype bodyStart = begin < 0 ? -1 : pem.indexOf(u'\n', begin);
    const qsizetype end = bodyStart < 0 ? -1 : pem.indexOf(QLatin1String("-----END "), bodyStart);
    if (end < 0)
        return {};
    QByteArray body = pem.mid(bodyStart, end - bodyStart).toLatin1();
    // The strict decoding below fails on a line end or blank, so these go first. Any other foreign
    // character, such as the colon of a header line inside the block, still gives an empty result.
    body.removeIf([](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; });
    const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool isCertificateElement(const QString &element)
{
    return element == u"TLS_Server_Server_Certificate" || element == u"TLS_Server_Root_Certificate";
}

// Elements are paired by position and named from a, so parGenElements must give the same names in
// the same order for both sides.
void compareParGen(const ParGenData &a, const ParGenData &b, QList<Difference> &out)
{
    const auto before = parGenElements(a);
    const auto after = parGenElements(b);
    for (qsizetype i = 0; i < before.size() && i < after.size(); ++i) {
        const QString &element = before[i].first;
        const QString &x = before[i].second;
        const QString &y = after[i].second;
        if (x == y)
            continue;
        // Tested before the other cases, so that a secret's values never enter the list: before
        // and after stay empty and only withoutValues is set.
        if (isSecretElement(element)) {
            out.append({kParGen, element, Kind::Changed, {}, {}, true});
        } else if (isCertificateElement(element)) {
            // The texts differ here, yet their descriptions can be equal: one certificate with
            // other line ends, or two texts of the same length that hold none. The second is then
            // reworded, so that the line does not show the same thing on both sides.
            QString dx = certificateDescription(x), dy = certificateDescription(y);
            if (dx == dy) // the same certificate, written otherwise
                dy = tx(CoreText::TextDiffers, {dy});
            out.append({kParGen, element, Kind::Changed, dx, dy});
        } else {
            out.append({kParGen, element, Kind::Changed, elementShownText(element, x),
                        elementShownText(element, y)});
        }
    }
}

// Moves, changes and removals in a's order, then what b adds in b's order.
template<typename Row>
void compareRows(const QString &file, const QList<Row> &a, const QList<Row> &b, const QList<int> &pair,
                 const std::function<QString(const Row &)> &name,
                 const std::function<QList<QPair<QString, QString>>(const Row &)> &fields,
                 QList<Difference> &out)
{
    // Marks the rows of b that some row of a was paired with; those left unmarked at the end are
    // the added ones.
    QList<bool> paired(b.size(), false);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int j = pair[i];
        if (j < 0) {
            out.append({file, name(a[i]), Kind::Removed, QString::number(i + 1), {}});
            continue;
        }
        paired[j] = true;
        // Positions are compared as they stand, so a removal also moves what follows it. From rows
        // P, Q, R to P, R, pair is 0, -1, 1: Q is removed from row 2 and R moves from row 3 to 2.
        if (j != i)
            out.append({file, name(a[i]), Kind::Moved, QString::number(i + 1), QString::number(j + 1)});
        // A moved row is compared too, so one row can give a move and several changes. Fields are
        // matched by index, which holds because one function lists them for both rows.
        const auto x = fields(a[i]);
        const auto y = fields(b[j]);
        for (qsizetype f = 0; f < x.size() && f < y.size(); ++f)
            if (x[f].second != y[f].second)
                out.append({file, name(a[i]) + QStringLiteral(": ") + x[f].first, Kind::Changed, x[f].second,
                            y[f].second});
    }
    for (qsizetype j = 0; j < b.size(); ++j)
        if (!paired[j])
            out.append({file, name(b[j]), Kind::Added, {}, QString::number(j + 1)});
}

// The rows a list stores: those before the first blank key.
template<typename Row>
QList<Row> storedRows(const QList<Row> &rows, QString Row::*key)
{
    QList<Row> stored;
    for (const Row &r : rows) {
        // Ends the list rather than skipping the row: with the keys P, blank, Q only P is kept,
        // and a difference in Q's row is not reported.
        if (isBlankLow(r.*key))
            break;
        stored.append(r);
    }
    return stored;
}

} // namespace

// Two PEM texts of one certificate that differ in wrapping or line ends decode to the same DER
// bytes and so get the same key.
QByteArray certificateKey(const QString &text)
{
    const QByteArray der = firstDer(text);
    return der.isEmpty() ? text.toUtf8() : der;
}

QString certificateTextDescription(const QString &pem)
{
    const qsizetype crlf = pem.count(QStringLiteral("\r\n"));
    // Each CR LF also holds a line feed, so those are taken off. A text with one CR LF and one
    // bare LF counts 2 - 1 = 1 here and is described as mixed.
    const qsizetype lf = pem.count(u'\n') - crlf;
    const int ends = crlf == 0 && lf == 0 ? CoreText::NoLineEnds
                     : crlf == 0          ? CoreText::LfLineEnds
                     : lf == 0            ? CoreText::CrLfLineEnds
                                          : CoreText::MixedLineEnds;
    return tx(CoreText::CertificateText, {QString::number(pem.toUtf8().size()), tx(ends)});
}

QString certificateDescription(const QString &pem)
{
    if (pem.isEmpty())
        return tx(CoreText::NoCertificate);
    const QByteArray der = firstDer(pem);
    if (der.isEmpty())
        return tx(CoreText::NotACertificate, {QString::number(pem.size())});
    // Taken over the decoded bytes, not the text, so line ends do not alter the fingerprint. The
    // 32 bytes become upper-case hex pairs with colons between them.
    const QByteArray hash = QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper();
    const QString cn = certificateCommonName(pem);
    return cn.isEmpty() ? tx(CoreText::Fingerprint, {QString::fromLatin1(hash)})
                        : tx(CoreText::FingerprintNamed, {QString::fromLatin1(hash), cn});
}

namespace {

void compareVariables(const QList<TIEC61850_Var_Row> &a, const QList<TIEC61850_Var_Row> &b,
                      QList<Difference> &out)
{
    // Cut before the keys are gathered, so that the indexes pairRows returns fit va and vb. Rows
    // pair by exact Name: a renamed variable shows as one removal and one addition.
    const QList<TIEC61850_Var_Row> va = storedRows(a, &TIEC61850_Var_Row::Name),
                                   vb = storedRows(b, &TIEC61850_Var_Row::Name);
    QList<QString> na, nb;
    for (const auto &r : va)
        na.append(r.Name);
    for (const auto &r : vb)
        nb.append(r.Name);
    compareRows<TIEC61850_Var_Row>(
        kVariables, va, vb, pairRows(na, nb), [](const TIEC61850_Var_Row &r) { return r.Name; },
        [](const TIEC61850_Var_Row &r) {
            auto fields = variableRowAttributes(r);
            // The Name is what the rows were paired by and already heads each entry, so it is not
            // compared as a field.
            fields.removeIf([](const auto &f) { return f.first == u"Name"; });
            return fields;
        },
        out);
}

void compareKnownCerts(const QList<TKnown_Cert_Row> &a, const QList<TKnown_Cert_Row> &b,
                       QList<Difference> &out)
{
    const QList<TKnown_Cert_Row> ka = storedRows(a, &TKnown_Cert_Row::Certificate),
                                 kb = storedRows(b, &TKnown_Cert_Row::Certificate);
    // Decoded once per row here, because pairRows may compare each key many times.
    QList<QByteArray> ca, cb;
    for (const auto &r : ka)
        ca.append(certificateKey(r.Certificate));
    for (const auto &r : kb)
        cb.append(certificateKey(r.Certificate));
    compareRows<TKnown_Cert_Row>(
        kKnown, ka, kb, pairRows(ca, cb),
        [](const TKnown_Cert_Row &r) { return certificateDescription(r.Certificate); },
        [](const TKnown_Cert_Row &r) {
            return QList<QPair<QString, QString>>{
                {QStringLiteral("Enable"), r.Enable ? QStringLiteral("Y") : QStringLiteral("N")},
                {QStringLiteral("Mnemonic"), r.Mnemonic}};
        },
        out);
}

} // namespace

// ConfigurationContent holds references, so the loaded data must live through the call; the
// entries returned hold strings of their own.
QList<Difference> compareConfigurations(const ConfigurationContent &a, const ConfigurationContent &b)
{
    QList<Difference> out;
    compareParGen(a.parGen, b.parGen, out);
    // A save changes one file: the other lists are then the same (shared, found at once), and
    // matching their rows would cost a save with history a good part of its time.
    if (a.variables != b.variables)
        compareVariables(a.variables, b.variables, out);
    if (a.knownCerts != b.knownCerts)
        compareKnownCerts(a.knownCerts, b.knownCerts, out);
    return out;
}

QString differenceLine(const Difference &d)
{
    QString line = tx(CoreText::DiffLine, {d.file, d.where, differenceChange(d)});
    // Each addition takes the line so far as its argument, so the causes come before the note
    // about the device.
    if (!d.from.isEmpty())
        line = tx(CoreText::DiffFrom, {line, differenceSources(d)});
    if (d.notOnDevice)
        line = tx(CoreText::DiffNotOnDevice, {line});
    return line;
}

namespace {

using Render = QString (*)(int, const QStringList &);

// "file: where: change", or "file: change" for the file itself.
QString sourceLine(const SourceChange &s, const QString &where, Render render)
{
    // render is tx for the language shown or txEnglish for the JSON, so both share one layout.
    return where.isEmpty() ? render(BaseText::Placed, {s.file, s.change})
                           : render(CoreText::DiffLine, {s.file, where, s.change});
}

} // namespace

QString differenceSources(const Difference &d, const TextTable *labels)
{
    QStringList lines;
    for (const SourceChange &s : d.from)
        lines << sourceLine(s, labels ? labelledPlace(*labels, s.file, s.where) : s.where, tx);
    return lines.join(QStringLiteral("; "));
}

bool reachesDevice(const QList<Difference> &differences)
{
    // One unmarked entry is enough; an empty list gives false.
    return std::any_of(differences.begin(), differences.end(),
                       [](const Difference &d) { return !d.notOnDevice; });
}

QString differenceChange(const Difference &d)
{
    switch (d.kind) {
    case Kind::Changed:
        // withoutValues matters for this kind alone; for the others before and after hold row
        // numbers.
        return d.withoutValues ? tx(CoreText::Changed) : tx(CoreText::ChangedValues, {d.before, d.after});
    case Kind::Moved:
        return tx(CoreText::Moved, {d.before, d.after});
    case Kind::Added:
        return tx(CoreText::Added, {d.after});
    case Kind::Removed:
        return tx(CoreText::Removed, {d.before});
    }
    // Every Kind has returned above; this serves only a value outside the enum.
    return {};
}

QByteArray differencesJson(const QList<Difference> &differences)
{
    // Indexed by the value of Kind, so the words must keep the enum's order, and a new kind needs
    // its word here.
    static const char *const kinds[] = {"changed", "moved", "added", "removed"};
    QJsonArray array;
    for (const Difference &d : differences) {
        QJsonObject o{{QStringLiteral("file"), d.file},
                      {QStringLiteral("where"), d.where},
                      {QStringLiteral("change"), QLatin1String(kinds[int(d.kind)])},
                      {QStringLiteral("text"), differenceLine(d)}};
        // A change with values writes both keys even when one is empty, so a text that went from
        // nothing to "7" still shows its empty before. An added row gets only after, a removed one
        // only before, and a secret neither.
        const bool values = d.kind == Kind::Changed && !d.withoutValues;
        if (values || !d.before.isEmpty())
            o.insert(QStringLiteral("before"), d.before);
        if (values || !d.after.isEmpty())
            o.insert(QStringLiteral("after"), d.after);
        if (!d.from.isEmpty()) {
            QJsonArray from;
            for (const SourceChange &s : d.from)
                from.append(sourceLine(s, s.where, txEnglish));
            o.insert(QStringLiteral("from"), from);
        }
        if (d.notOnDevice)
            o.insert(QStringLiteral("reachesDevice"), false);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

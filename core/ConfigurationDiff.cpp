#include "core/ConfigurationDiff.h"

#include "base/TextRules.h"
#include "core/CertificatePem.h"
#include "core/FieldLabels.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"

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
    const qsizetype begin = pem.indexOf(QLatin1String("-----BEGIN "));
    const qsizetype bodyStart = begin < 0 ? -1 : pem.indexOf(u'\n', begin);
    const qsizetype end = bodyStart < 0 ? -1 : pem.indexOf(QLatin1String("-----END "), bodyStart);
    if (end < 0)
        return {};
    QByteArray body = pem.mid(bodyStart, end - bodyStart).toLatin1();
    body.removeIf([](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; });
    const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool isCertificateElement(const QString &element)
{
    return element == u"TLS_Server_Server_Certificate" || element == u"TLS_Server_Root_Certificate";
}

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
        if (isSecretElement(element)) {
            out.append({kParGen, element, Kind::Changed, {}, {}, true});
        } else if (isCertificateElement(element)) {
            QString dx = certificateDescription(x), dy = certificateDescription(y);
            if (dx == dy) // the same certificate, written otherwise
                dy += QStringLiteral(" (text differs)");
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
    QList<bool> paired(b.size(), false);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int j = pair[i];
        if (j < 0) {
            out.append({file, name(a[i]), Kind::Removed, QString::number(i + 1), {}});
            continue;
        }
        paired[j] = true;
        if (j != i)
            out.append({file, name(a[i]), Kind::Moved, QString::number(i + 1), QString::number(j + 1)});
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
        if (isBlankLow(r.*key))
            break;
        stored.append(r);
    }
    return stored;
}

} // namespace

QByteArray certificateKey(const QString &text)
{
    const QByteArray der = firstDer(text);
    return der.isEmpty() ? text.toUtf8() : der;
}

QString certificateTextDescription(const QString &pem)
{
    const qsizetype crlf = pem.count(QStringLiteral("\r\n"));
    const qsizetype lf = pem.count(u'\n') - crlf;
    const QString ends = crlf == 0 && lf == 0 ? QStringLiteral("no line ends")
                         : crlf == 0          ? QStringLiteral("LF line ends")
                         : lf == 0            ? QStringLiteral("CR LF line ends")
                                              : QStringLiteral("mixed line ends");
    return QStringLiteral("%1 bytes, %2").arg(pem.toUtf8().size()).arg(ends);
}

QString certificateDescription(const QString &pem)
{
    if (pem.isEmpty())
        return QStringLiteral("none");
    const QByteArray der = firstDer(pem);
    if (der.isEmpty())
        return QStringLiteral("not a certificate (%1 characters)").arg(pem.size());
    const QByteArray hash = QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper();
    const QString cn = certificateCommonName(pem);
    return QStringLiteral("SHA-256 ") + QString::fromLatin1(hash)
           + (cn.isEmpty() ? QString() : QStringLiteral(", CN=") + cn);
}

QList<Difference> compareConfigurations(const ConfigurationContent &a, const ConfigurationContent &b)
{
    QList<Difference> out;
    compareParGen(a.parGen, b.parGen, out);

    const QList<TIEC61850_Var_Row> va = storedRows(a.variables, &TIEC61850_Var_Row::Name),
                                   vb = storedRows(b.variables, &TIEC61850_Var_Row::Name);
    QList<QString> na, nb;
    for (const auto &r : va)
        na.append(r.Name);
    for (const auto &r : vb)
        nb.append(r.Name);
    compareRows<TIEC61850_Var_Row>(
        kVariables, va, vb, pairRows(na, nb), [](const TIEC61850_Var_Row &r) { return r.Name; },
        [](const TIEC61850_Var_Row &r) {
            auto fields = variableRowAttributes(r);
            fields.removeIf([](const auto &f) { return f.first == u"Name"; });
            return fields;
        },
        out);

    const QList<TKnown_Cert_Row> ka = storedRows(a.knownCerts, &TKnown_Cert_Row::Certificate),
                                 kb = storedRows(b.knownCerts, &TKnown_Cert_Row::Certificate);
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
    return out;
}

QString differenceLine(const Difference &d)
{
    QString line = d.file + QStringLiteral(": ") + d.where + QStringLiteral(": ") + differenceChange(d);
    if (!d.from.isEmpty())
        line += QStringLiteral(" (from %1)").arg(differenceSources(d));
    if (d.notOnDevice)
        line += QStringLiteral(" (not reaching the device)");
    return line;
}

QString differenceSources(const Difference &d, const TextTable *labels)
{
    QStringList lines;
    for (const SourceChange &s : d.from) {
        const QString where = labels ? labelledPlace(*labels, s.file, s.where) : s.where;
        lines << (where.isEmpty() ? s.file : s.file + QStringLiteral(": ") + where) + QStringLiteral(": ")
                     + s.change;
    }
    return lines.join(QStringLiteral("; "));
}

bool reachesDevice(const QList<Difference> &differences)
{
    return std::any_of(differences.begin(), differences.end(),
                       [](const Difference &d) { return !d.notOnDevice; });
}

QString differenceChange(const Difference &d)
{
    const auto quoted = [](const QString &s) { return u'"' + s + u'"'; };
    QString change;
    switch (d.kind) {
    case Kind::Changed:
        change = d.withoutValues ? QStringLiteral("changed")
                                 : quoted(d.before) + QStringLiteral(" → ") + quoted(d.after);
        break;
    case Kind::Moved:
        change = QStringLiteral("row %1 → %2").arg(d.before, d.after);
        break;
    case Kind::Added:
        change = QStringLiteral("added as row %1").arg(d.after);
        break;
    case Kind::Removed:
        change = QStringLiteral("removed, was row %1").arg(d.before);
        break;
    }
    return change;
}

QByteArray differencesJson(const QList<Difference> &differences)
{
    static const char *const kinds[] = {"changed", "moved", "added", "removed"};
    QJsonArray array;
    for (const Difference &d : differences) {
        QJsonObject o{{QStringLiteral("file"), d.file},
                      {QStringLiteral("where"), d.where},
                      {QStringLiteral("change"), QLatin1String(kinds[int(d.kind)])}};
        const bool values = d.kind == Kind::Changed && !d.withoutValues;
        if (values || !d.before.isEmpty())
            o.insert(QStringLiteral("before"), d.before);
        if (values || !d.after.isEmpty())
            o.insert(QStringLiteral("after"), d.after);
        if (!d.from.isEmpty()) {
            QJsonArray from;
            for (const SourceChange &s : d.from)
                from.append(differenceSources({.from = {s}}));
            o.insert(QStringLiteral("from"), from);
        }
        if (d.notOnDevice)
            o.insert(QStringLiteral("reachesDevice"), false);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

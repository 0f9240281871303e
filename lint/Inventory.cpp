/*
 * Lists the configurations of a workspace with their addresses, certificates' expiries and image
 * hashes, and writes the list as JSON or CSV. readInventory opens and loads them one by one, has
 * inventoryRow fill a row from each, and sorts the rows by expiry. An error stays in its row and
 * does not stop the others. Both outputs take their cells from inventoryValues, whose order has to
 * match inventoryKeys.
 */
#include "lint/Inventory.h"

#include "base/FileWrite.h"
#include "base/TextRules.h"
#include "core/CertificateRenewal.h"
#include "core/Configuration.h"
#include "core/VariableCsv.h"
#include "core/Workspace.h"
#include "lint/CertificateLint.h"
#include "lint/Finding.h"
#include "lint/LintTexts.h"
#include "text/Message.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The larger of the two images.
constexpr qint64 kMaxImageBytes = 524288;

// An invalid time means unknown and loses to a valid one; the result is invalid only when both
// are. A running minimum can therefore start from an empty QDateTime.
QDateTime earlier(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid())
        return b;
    return b.isValid() && b < a ? b : a;
}

QDateTime earliestOf(const QList<CertificateFacts> &facts)
{
    QDateTime t;
    for (const CertificateFacts &f : facts)
        t = earlier(t, f.notAfter);
    return t;
}

QByteArray imageSha256(const QString &path)
{
    // An image that cannot be read within the bound gives an empty hash, shown as unknown; the row
    // gets no error for it.
    const Result<QByteArray> bytes = readFileBounded(path, kMaxImageBytes);
    return bytes.ok ? QCryptographicHash::hash(bytes.value, QCryptographicHash::Sha256).toHex()
                    : QByteArray();
}

void readImages(InventoryRow &row, const QString &dir)
{
    const QString bank1 = dir + QStringLiteral("/bin/bank1.bin"),
                  bank2 = dir + QStringLiteral("/bin/bank2.bin");
    // bank1.bin decides whether there are images: without it bank2.bin is not looked at, and the
    // time and both hashes stay empty.
    const QFileInfo info(bank1);
    if (!info.isFile())
        return;
    row.compiledAt = info.lastModified().toUTC();
    row.bank1Sha256 = imageSha256(bank1);
    row.bank2Sha256 = imageSha256(bank2);
}

// The certificates as lint reads them (the compiler's texts), so that an expiry here is one lint
// warns of; the known rows count as the compiler takes them, enabled and with a certificate.
FileResult readCertificates(InventoryRow &row, const Configuration &c)
{
    const CompiledTls tls = compiledTls(c);
    QDateTime earliest;
    // Blank text is a success that leaves out empty, so a field not filled in is no error.
    const auto facts = [&](const QString &text, QList<CertificateFacts> &out) {
        if (isBlankLow(text))
            return FileResult::success();
        Result<QList<CertificateFacts>> read = readCertificateFacts(text);
        out = read.value;
        return read.ok ? FileResult::success() : FileResult::failure(read.error);
    };
    QList<CertificateFacts> server, root;
    // Both texts are read before the loop looks at either result; if both fail, the server's error
    // is the one reported. Returning here leaves the row's certificate fields empty.
    for (const FileResult &r : {facts(tls.server, server), facts(tls.root, root)})
        if (!r.ok)
            return r;
    // The columns describe the first certificate of the text, while the earliest expiry takes in
    // the whole chain: with 400 days left on the first and 100 on the second, serverNotAfter shows
    // 400 and earliestNotAfter uses 100.
    if (!server.isEmpty()) {
        row.serverSubject = server.first().subject;
        row.serverIssuer = server.first().issuer;
        row.serverNotAfter = server.first().notAfter;
    }
    if (!root.isEmpty())
        row.rootNotAfter = root.first().notAfter;
    row.earliestNotAfter = earlier(earliestOf(server), earliestOf(root));
    for (const TKnown_Cert_Row &k : c.knownCerts) {
        if (isBlankLow(k.Certificate))
            break; // the list ends here, as it is stored
        if (!k.Enable)
            continue;
        // Counted before the certificate is read; should the read fail, the row's error hides the
        // count in the output.
        ++row.knownEnabled;
        QList<CertificateFacts> known;
        if (const FileResult r = facts(k.Certificate, known); !r.ok)
            return r;
        // Filled even when the device does not use the known list, so it can be earlier than
        // earliestNotAfter.
        row.knownEarliestNotAfter = earlier(row.knownEarliestNotAfter, earliestOf(known));
    }
    // Lint judges the known list only where the device uses it.
    for (const auto &[n, text] : tls.known) {
        QList<CertificateFacts> known;
        // A text that cannot be read is passed over here, where the loop above returns an error.
        if (tls.knownOn && facts(text, known).ok)
            row.earliestNotAfter = earlier(row.earliestNotAfter, earliestOf(known));
    }
    return FileResult::success();
}

QString iso(const QDateTime &t)
{
    return t.isValid() ? isoUtc(t) : QString();
}

QString days(const Inventory &inventory, const QDateTime &t)
{
    // Counted from the inventory's own time rather than the clock, so the days agree with the
    // expiring flag.
    return t.isValid() ? QString::number(wholeDaysLeft(inventory.at, t)) : QString();
}

} // namespace

bool rowExpiring(const InventoryRow &row, const QDateTime &at, int expiringDays)
{
    // The limit itself is outside: with 30 days, an expiry 29 days ahead counts and one exactly 30
    // days ahead does not. A row without a known expiry is not expiring.
    return row.earliestNotAfter.isValid() && row.earliestNotAfter < at.addDays(expiringDays);
}

bool anyExpiring(const Inventory &inventory)
{
    return std::any_of(inventory.rows.begin(), inventory.rows.end(), [&](const InventoryRow &r) {
        return rowExpiring(r, inventory.at, inventory.expiringDays);
    });
}

InventoryRow inventoryRow(const Configuration &c)
{
    InventoryRow row;
    row.name = c.name;
    const ParGenData &p = c.parGen;
    row.address = QStringList{p.IEC61850_Server_IP1, p.IEC61850_Server_IP2, p.IEC61850_Server_IP3,
                              p.IEC61850_Server_IP4}
                      .join(u'.');
    row.port = p.IEC61850_Server_Port;
    row.tls = p.TLS_Server_Enable;
    // The list ends at the first blank Name; rows after it are not counted even if they have one.
    for (const TIEC61850_Var_Row &v : c.variables) {
        if (isBlankLow(v.Name))
            break;
        ++row.variables;
    }
    readImages(row, c.dir);
    // The error is added to what the row already holds: name, address and image hashes stay, as do
    // expiries found before the failure.
    if (const FileResult r = readCertificates(row, c); !r.ok)
        row.error = r.error;
    return row;
}

Inventory readInventory(const Workspace &ws, const QDateTime &at, int expiringDays)
{
    Inventory inventory{at, expiringDays, {}};
    QStringList names = Load_Existing_Configuration(ws);
    // Sorted by name here because the stable sort below leaves rows it finds equal in this order.
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        // Opened on a copy, so the configuration open in ws stays the same.
        Workspace one = ws;
        InventoryRow row;
        row.name = name;
        if (!openConfiguration(one, name)) {
            row.error = tx(LintText::ConfigurationGone);
        } else if (const Result<Configuration> c = loadConfiguration(one); !c.ok) {
            row.error = c.error;
        } else {
            // Replaces the whole row, name included, with what was read from the files.
            row = inventoryRow(c.value);
        }
        inventory.rows.append(row);
    }
    // The earliest expiry first; then the rows without a certificate, then those not read, each by name.
    const auto rank = [](const InventoryRow &r) {
        // A known expiry is asked for first: a row whose server certificate was read but a known
        // one failed has an error and still ranks 0.
        return r.earliestNotAfter.isValid() ? 0 : r.error.isEmpty() ? 1 : 2;
    };
    std::stable_sort(inventory.rows.begin(), inventory.rows.end(),
                     [&](const InventoryRow &a, const InventoryRow &b) {
                         if (rank(a) != rank(b))
                             return rank(a) < rank(b);
                         // Rows of rank 1 or 2 compare as equal among themselves, as do rows with
                         // the same expiry.
                         return rank(a) == 0 && a.earliestNotAfter < b.earliestNotAfter;
                     });
    return inventory;
}

QStringList inventoryKeys()
{
    // Paired with inventoryValues by position: a new column goes to the same place in both, and
    // into numbers or flags of inventoryJson if it is not text.
    return {"name",
            "error",
            "address",
            "port",
            "tls",
            "server_subject",
            "server_issuer",
            "server_not_after",
            "server_days_left",
            "root_not_after",
            "known_enabled",
            "known_earliest_not_after",
            "variables",
            "compiled_at",
            "bank1_sha256",
            "bank2_sha256",
            "earliest_not_after",
            "expiring"};
}

QStringList inventoryValues(const Inventory &inventory, const InventoryRow &r)
{
    const bool read = r.error.isEmpty();
    // After an error, false and 0 would read as facts about the device, so the flag and the counts
    // are blanked, and address and port with them. The other values are empty by themselves when
    // unknown.
    const auto known = [read](const QString &text) { return read ? text : QString(); };
    return {r.name,
            r.error,
            known(r.address),
            known(r.port),
            known(r.tls ? QStringLiteral("true") : QStringLiteral("false")),
            r.serverSubject,
            r.serverIssuer,
            iso(r.serverNotAfter),
            days(inventory, r.serverNotAfter),
            iso(r.rootNotAfter),
            known(QString::number(r.knownEnabled)),
            iso(r.knownEarliestNotAfter),
            known(QString::number(r.variables)),
            iso(r.compiledAt),
            QString::fromLatin1(r.bank1Sha256),
            QString::fromLatin1(r.bank2Sha256),
            iso(r.earliestNotAfter),
            rowExpiring(r, inventory.at, inventory.expiringDays) ? QStringLiteral("true")
                                                                 : QStringLiteral("false")};
}

QByteArray inventoryJson(const Inventory &inventory)
{
    const QStringList keys = inventoryKeys();
    // Numbers and flags as JSON's own; what is unknown as null.
    static const QStringList numbers = {"port", "server_days_left", "known_enabled", "variables"};
    static const QStringList flags = {"tls", "expiring"};
    QJsonArray rows;
    for (const InventoryRow &r : inventory.rows) {
        const QStringList values = inventoryValues(inventory, r);
        QJsonObject o;
        for (qsizetype n = 0; n < keys.size(); ++n) {
            const QString &v = values[n];
            bool number = false;
            const qint64 i = v.toLongLong(&number);
            // Emptiness is tested before the type, or an unknown tls would come out as false. The
            // name stays a string even when empty. A port is text as typed: "102" becomes the
            // number 102, and "abc" becomes null.
            o.insert(keys[n], v.isEmpty() && keys[n] != u"name" ? QJsonValue()
                              : flags.contains(keys[n])         ? QJsonValue(v == u"true")
                              : numbers.contains(keys[n])       ? (number ? QJsonValue(i) : QJsonValue())
                                                                : QJsonValue(v));
        }
        rows.append(o);
    }
    const QJsonObject all{{QStringLiteral("at"), isoUtc(inventory.at)},
                          {QStringLiteral("expiring_days"), inventory.expiringDays},
                          {QStringLiteral("configurations"), rows}};
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

QByteArray inventoryCsv(const Inventory &inventory)
{
    QStringList lines;
    QStringList header;
    for (const QString &key : inventoryKeys())
        header.append(csvField(key, u','));
    lines.append(header.join(u','));
    for (const InventoryRow &r : inventory.rows) {
        // Unlike in the JSON, unknown values are empty fields and numbers stay text.
        QStringList fields;
        for (const QString &v : inventoryValues(inventory, r))
            fields.append(csvField(v, u','));
        lines.append(fields.join(u','));
    }
    return csvFileBytes(lines);
}

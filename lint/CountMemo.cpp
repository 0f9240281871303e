/*
 * Counts a configuration's findings and remembers the counts in an XML file under AppDir, so that
 * a later call can answer from file digests without loading or linting. countFindings looks for an
 * entry whose key matches and whose time bounds and file identities still hold. Otherwise it loads
 * and counts, and keep writes the new entry under a key made from the bytes that were loaded.
 * digestFiles and digestsOf must therefore take the files in the same order and hash them alike,
 * or no stored key would be found again.
 */
#include "lint/CountMemo.h"

#include "base/FileWrite.h"
#include "base/Module.h"
#include "base/Xml.h"
#include "core/Configuration.h"
#include "core/Workspace.h"
#include "lint/CertificateLint.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <optional>

namespace {

constexpr char kMemoFile[] = "findings-count.xml";
constexpr qsizetype kMaxEntries = 16;
// A check's time is taken to the second by libcrypto and to the millisecond by lint.
constexpr qint64 kMarginMs = 2000;

// Each file's digest, or empty for a file that is not there.
using FileDigests = std::array<QByteArray, 3>;
constexpr auto kDigest = QCryptographicHash::Blake2b_256;

// One remembered count. The key covers what can be hashed before a lookup; from, until and files
// carry the rest, which is tested against the time and the disk whenever the entry is looked up.
struct Entry
{
    QString key;
    DiagnosticCount count;
    QString from, until; // milliseconds since 1970 UTC; empty when open
    QList<QPair<QString, QString>> files; // path, identity
};

QString memoPath(const Workspace &ws)
{
    return QDir(ws.AppDir).filePath(QLatin1String(kMemoFile));
}

// The digests of the configuration's files as loading reads them, or nothing when one cannot be
// read. A chunk at a time: the count's thread then touches little memory while the window is made.
std::optional<FileDigests> digestFiles(const Workspace &ws)
{
    FileDigests digests;
    const QString paths[] = {ws.ParGenFile, ws.IEC61850VariablesFile, ws.TLSKnownCertFile};
    for (size_t n = 0; n < digests.size(); ++n) {
        // A missing file leaves its digest empty, which countKey writes as absent, so its
        // appearing later changes the key.
        if (paths[n].isEmpty() || !pathPresent(paths[n]))
            continue;
        const Result<QByteArray> digest = fileDigestBounded(paths[n], XmlDocument::MaxFileSize, kDigest);
        // No key can be made then, and countFindings goes on to loadConfiguration as if nothing
        // were remembered.
        if (!digest.ok)
            return std::nullopt;
        digests[n] = digest.value;
    }
    return digests;
}

// Hashes the bytes the configuration was loaded from, not the files as they are now, so a count is
// filed under the content it was made from even if a file changes meanwhile.
FileDigests digestsOf(const Configuration &c)
{
    FileDigests digests;
    const ConfigurationFile kinds[] = {ConfigurationFile::ParGen, ConfigurationFile::Variables,
                                       ConfigurationFile::KnownCerts};
    for (size_t n = 0; n < digests.size(); ++n)
        if (c.file(kinds[n]).stamp.present)
            digests[n] = QCryptographicHash::hash(c.file(kinds[n]).bytes, kDigest);
    return digests;
}

// Everything a count depends on but the time and the certificate code's files.
QString countKey(const FileDigests &files, const Workspace &ws, int expiringDays)
{
    QCryptographicHash hash(kDigest);
    const QStringList setting{QStringLiteral("findings count 2"), QLatin1String(programBuildIdentity()),
                              QString::number(expiringDays), ws.Settings.LanguageName,
                              certificateModuleFile()};
    hash.addData(setting.join(u'\n').toUtf8() + '\n');
    // Each file gives one line at a fixed place, so two files with their contents swapped give
    // another key.
    for (const QByteArray &digest : files)
        hash.addData(digest.isEmpty() ? QByteArray("absent\n") : digest.toHex() + '\n');
    return QString::fromLatin1(hash.result().toHex());
}

// Size and modification time, such as "1024 1700000000000" for a file of 1024 bytes; the content
// is not read. An empty path counts as absent.
QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("absent");
    return QString::number(info.size()) + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
}

QList<Entry> readEntries(const QString &memo)
{
    QList<Entry> entries;
    XmlDocument doc;
    // A memo that is missing or does not load reads as no entries, so the count is made afresh.
    if (!pathPresent(memo) || !doc.loadFile(memo).ok)
        return entries;
    for (const XmlElement &e : doc.root().children()) {
        bool seriousOk = false, warningsOk = false;
        Entry entry{e.attribute(QStringLiteral("key")).value_or(QString()),
                    {e.attribute(QStringLiteral("serious")).value_or(QString()).toInt(&seriousOk),
                     e.attribute(QStringLiteral("warnings")).value_or(QString()).toInt(&warningsOk)},
                    e.attribute(QStringLiteral("from")).value_or(QString()),
                    e.attribute(QStringLiteral("until")).value_or(QString()),
                    {}};
        for (const XmlElement &f : e.children())
            entry.files.append({f.attribute(QStringLiteral("path")).value_or(QString()),
                                f.attribute(QStringLiteral("identity")).value_or(QString())});
        // An entry without a key, or with a count that is no number, is dropped alone; the others
        // stay usable.
        if (e.name() == u"count" && !entry.key.isEmpty() && seriousOk && warningsOk)
            entries.append(entry);
    }
    return entries;
}

// Whether now lies on the right side of a bound kept in milliseconds: after it, or before it when
// the bound is an end. An empty bound is open.
bool boundHolds(const QString &bound, qint64 now, bool end)
{
    bool ok = false;
    const qint64 msecs = bound.toLongLong(&ok);
    // Both comparisons are strict, to match countValidity, which refuses a time equal to the edge
    // of a margin. Text that is no number fails the bound, so its entry is not used.
    return bound.isEmpty() || (ok && (end ? now < msecs : msecs < now));
}

bool holds(const Entry &e, const QDateTime &at)
{
    const qint64 now = at.toMSecsSinceEpoch();
    if (!boundHolds(e.from, now, false) || !boundHolds(e.until, now, true))
        return false;
    for (const auto &[path, identity] : e.files)
        if (fileIdentity(path) != identity)
            return false;
    return true;
}

std::optional<DiagnosticCount> remembered(const QString &memo, const QString &key, const QDateTime &at)
{
    for (const Entry &e : readEntries(memo))
        if (e.key == key)
            return holds(e, at) ? std::optional(e.count) : std::nullopt;
    return std::nullopt;
}

void writeEntries(const QString &memo, const QList<Entry> &entries)
{
    XmlDocument doc;
    XmlElement root = doc.createRoot(QStringLiteral("FindingCounts"));
    for (const Entry &e : std::as_const(entries)) {
        XmlElement x = root.addChild(QStringLiteral("count"));
        x.setAttribute(QStringLiteral("key"), e.key);
        x.setAttribute(QStringLiteral("serious"), QString::number(e.count.serious));
        x.setAttribute(QStringLiteral("warnings"), QString::number(e.count.warnings));
        x.setAttribute(QStringLiteral("from"), e.from);
        x.setAttribute(QStringLiteral("until"), e.until);
        for (const auto &[path, identity] : e.files) {
            XmlElement f = x.addChild(QStringLiteral("file"));
            f.setAttribute(QStringLiteral("path"), path);
            f.setAttribute(QStringLiteral("identity"), identity);
        }
    }
    // Only a faster start depends on it: a count it cannot keep is counted again next time.
    (void)doc.saveFile(memo, true);
}

// Keeps the count of c at at, newest first; a count that cannot be bounded in time is not kept.
void keep(const QString &memo, const QString &key, DiagnosticCount count, const Configuration &c,
          const QDateTime &at, int expiringDays)
{
    const CompiledTls tls = compiledTls(c);
    QList<QDateTime> moments;
    QStringList code;
    // When the module is not needed, moments and code stay empty: the entry is then open in time
    // at both ends and depends on no file identity.
    if (needsCertificateModule(tls)) {
        const Result<QList<QDateTime>> m = certificateMoments(tls, expiringDays);
        const Result<QStringList> files = certificateCodeFiles();
        if (!m.ok || !files.ok)
            return;
        moments = m.value;
        code = files.value;
    }
    const CountValidity validity = countValidity(moments, at);
    if (!validity.holds)
        return;
    const auto msecs = [](const QDateTime &t) {
        return t.isValid() ? QString::number(t.toMSecsSinceEpoch()) : QString();
    };
    QList<Entry> entries{{key, count, msecs(validity.from), msecs(validity.until), {}}};
    for (const QString &file : std::as_const(code))
        entries.front().files.append({file, fileIdentity(file)});
    // The new entry stands first and replaces an older one of the same key. It counts towards the
    // limit, so with 16 already stored under other keys the last of them is dropped.
    for (const Entry &e : readEntries(memo))
        if (e.key != key && entries.size() < kMaxEntries)
            entries.append(e);
    writeEntries(memo, entries);
}

} // namespace

CountValidity countValidity(const QList<QDateTime> &moments, const QDateTime &at)
{
    CountValidity v{true, {}, {}};
    // Keeps the nearest moment on each side, drawn in by the margin: for a check at 12:00:10 with
    // moments at 12:00:00 and 12:01:00, from becomes 12:00:02 and until 12:00:58.
    for (const QDateTime &m : moments) {
        const QDateTime before = m.addMSecs(-kMarginMs), after = m.addMSecs(kMarginMs);
        // Within two seconds of a moment, edges included, the check may have fallen on either side
        // of it, so no range is given.
        if (before <= at && at <= after)
            return {};
        if (after < at && (!v.from.isValid() || after > v.from))
            v.from = after;
        if (before > at && (!v.until.isValid() || before < v.until))
            v.until = before;
    }
    return v;
}

Result<DiagnosticCount> countFindings(const Workspace &ws, const TextTable &texts, const QDateTime &at,
                                      int expiringDays, CountMemoUse use)
{
    // Without a workspace folder nothing is kept.
    const QString memo = ws.AppDir.isEmpty() ? QString() : memoPath(ws);
    // Any other use skips the lookup yet still stores its count below, replacing the remembered
    // one.
    if (use == CountMemoUse::ReadAndKeep && !memo.isEmpty())
        if (const std::optional<FileDigests> files = digestFiles(ws))
            if (const auto count = remembered(memo, countKey(*files, ws, expiringDays), at))
                return Result<DiagnosticCount>::success(*count);
    const Result<Configuration> c = loadConfiguration(ws);
    // A failure here or in the diagnostics returns before keep, so an error is never remembered as
    // a count.
    if (!c.ok)
        return Result<DiagnosticCount>::failure(c.error);
    const Result<QList<Diagnostic>> found = configurationDiagnostics(c.value, texts, at, expiringDays);
    if (!found.ok)
        return Result<DiagnosticCount>::failure(found.error);
    const DiagnosticCount count = countDiagnostics(found.value);
    if (!memo.isEmpty())
        keep(memo, countKey(digestsOf(c.value), ws, expiringDays), count, c.value, at, expiringDays);
    return Result<DiagnosticCount>::success(count);
}

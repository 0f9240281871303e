/*
 * Loads, saves, restores and copies the three files of a configuration, keeping for each the
 * bytes, document and stamp last seen beside the editors' model. A load fills a LoadedFile and
 * then derives the model from its document. A save builds a new document, compares the disk with
 * the kept bytes, writes, and takes model and stamp over from what was written. Saving and
 * restoring need the files loaded first and run under the configuration's lock, with the change
 * recorder called before and after the write.
 */
#include "core/Configuration.h"

#include "base/FileWrite.h"
#include "base/Xml.h"
#include "core/ChangeRecorder.h"
#include "core/ConfigFile.h"
#include "core/ConfigurationDiff.h"
#include "core/ConfigurationLock.h"
#include "core/Workspace.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The order in which files are loaded, checked and restored; the first failure in this order is
// the one reported.
constexpr ConfigurationFile kAllFiles[] = {ConfigurationFile::ParGen, ConfigurationFile::Variables,
                                           ConfigurationFile::KnownCerts};

// One instance that lives as long as the program, so that document() can return a reference even
// when there is nothing loaded.
const XmlDocument &emptyDocument()
{
    static const XmlDocument empty;
    return empty;
}

QString pathOf(const Workspace &ws, ConfigurationFile f)
{
    switch (f) {
    case ConfigurationFile::ParGen:
        return ws.ParGenFile;
    case ConfigurationFile::Variables:
        return ws.IEC61850VariablesFile;
    case ConfigurationFile::KnownCerts:
        break;
    }
    return ws.TLSKnownCertFile;
}

// Null bytes mean the file could not be read: readable stays false and size 0, while present still
// tells whether something is there.
FileStamp stampOf(const QString &path, const QByteArray *bytes)
{
    FileStamp s;
    s.present = pathPresent(path);
    s.modified = QFileInfo(path).lastModified();
    if (bytes) {
        s.readable = true;
        s.size = bytes->size();
    }
    return s;
}

// Reads and parses one file; its stamp is set whatever the outcome.
FileResult readFile(LoadedFile &file, const QString &path)
{
    // Path and loaded are set before anything can fail, so a file that is missing or unreadable
    // can still be compared and saved later.
    file = LoadedFile();
    file.path = path;
    file.loaded = true;
    auto doc = std::make_shared<XmlDocument>();
    file.document = doc;
    // A link counts as present, so that it is refused rather than replaced by defaults.
    if (path.isEmpty() || !pathPresent(path))
        return FileResult::success();
    Result<QByteArray> bytes = readFileBounded(path, XmlDocument::MaxFileSize);
    if (!bytes.ok) {
        file.stamp = stampOf(path, nullptr);
        return FileResult::failure(bytes.error);
    }
    // The stamp takes its size from the bytes, so it has to come before they are moved away. Both
    // are kept even when the parsing below fails, which lets changedOnDisk compare a malformed
    // file too.
    file.stamp = stampOf(path, &bytes.value);
    file.bytes = std::move(bytes.value);
    return doc->loadFileContent(path, file.bytes);
}

// The file's model from its document, as its editor reads it; defaults for a file that failed.
void takeModel(Configuration &c, ConfigurationFile f, bool read)
{
    const LoadedFile &file = c.file(f);
    const XmlDocument &doc = read ? c.document(f) : emptyDocument();
    switch (f) {
    case ConfigurationFile::ParGen:
        // A missing file reads without error but has an empty document, so presence is tested as
        // well: ParGen then gets its defaults instead of values read from nothing.
        c.parGen = read && file.stamp.present ? parGenFromDocument(doc) : defaultParGen();
        break;
    case ConfigurationFile::Variables:
        c.variables = variableRowsFromDocument(doc);
        break;
    case ConfigurationFile::KnownCerts:
        c.knownCerts = knownCertRowsFromDocument(doc);
        break;
    }
}

QString changedText(const QString &path)
{
    return tx(CoreText::ChangedOnDisk, {QDir::toNativeSeparators(path)});
}

// The common path of the three saves. The bytes are made and checked before the lock is taken, so
// a document that cannot be saved fails without waiting for it or calling the recorder.
FileResult saveDocument(Configuration &c, ConfigurationFile f, std::shared_ptr<XmlDocument> doc,
                        WhenChanged when)
{
    // The enumerator's value is the index into files: ParGen 0, Variables 1, KnownCerts 2. A new
    // order of the enumerators must keep them within the array's three places.
    LoadedFile &file = c.files[size_t(f)];
    // Without a load there is neither a path to write to nor a stamp to compare with.
    if (!file.loaded)
        return FileResult::failure(tx(CoreText::NotRead));
    const Result<QByteArray> bytes = configFileBytes(*doc, file.path);
    if (!bytes.ok)
        return FileResult::failure(bytes.error);
    ChangeRecorder *recorder = changeRecorder();
    const auto write = [&]() -> FileResult {
        // Compared inside the lock, so that no other holder of it can write between this check and
        // the write below.
        if (when == WhenChanged::Refuse && changedOnDisk(c, f))
            return FileResult::failure(changedText(file.path));
        if (recorder)
            recorder->beforeChange(c.dir);
        const FileResult w = writeFileAtomic(file.path, bytes.value, true);
        if (!w.ok)
            return w;
        // Copied before takeModel replaces the model, as the differences for the recorder need the
        // old values.
        const ConfigurationModel before{c.parGen, c.variables, c.knownCerts};
        // From here on c describes the file just written, so the next save compares the disk with
        // these bytes. A failed write has returned above and leaves c as it was.
        file.stamp = stampOf(file.path, &bytes.value);
        file.bytes = bytes.value;
        file.document = std::move(doc);
        // Read back from the saved document rather than copied from the caller's data, so c holds
        // what a load of this document would give.
        takeModel(c, f, true);
        if (recorder)
            recorder->changed(c.dir, QString(), differenceLines(before, c));
        return w;
    };
    // A lock that c already holds is used as it is; otherwise one is taken for just this write.
    return c.lock && c.lock->held() ? write() : withConfigurationLock(c.dir, write);
}

} // namespace

QStringList differenceLines(const ConfigurationModel &before, const Configuration &after)
{
    // Kept in the history, which every reader reads in English.
    const EnglishScope english;
    const ConfigurationContent a{before.parGen, before.variables, before.knownCerts};
    const ConfigurationContent b{after.parGen, after.variables, after.knownCerts};
    QStringList lines;
    for (const Difference &d : compareConfigurations(a, b))
        lines << differenceLine(d);
    return lines;
}

// Fills the model with defaults only. No file counts as loaded yet, so a save before a load fails
// with NotRead.
Configuration::Configuration()
{
    for (ConfigurationFile f : kAllFiles)
        takeModel(*this, f, false);
}

const XmlDocument &Configuration::document(ConfigurationFile f) const
{
    const LoadedFile &loaded = file(f);
    return loaded.document ? *loaded.document : emptyDocument();
}

const XmlDocument *Configuration::presentDocument(ConfigurationFile f) const
{
    // Decided by the stamp, not by the document: a file that is there but failed to load still
    // gives a pointer.
    return file(f).stamp.present ? &document(f) : nullptr;
}

FileResult loadConfigurationFile(Configuration &c, const Workspace &ws, ConfigurationFile f)
{
    c.name = ws.ProjectName;
    c.dir = ws.ProjectDir;
    const FileResult read = readFile(c.files[size_t(f)], pathOf(ws, f));
    // Runs after a failed read too, so no model of an earlier load stays behind.
    takeModel(c, f, read.ok);
    return read;
}

Result<Configuration> loadConfiguration(const Workspace &ws, std::shared_ptr<ConfigurationLock> held)
{
    Configuration c;
    // Handed over before the first read, so the lock covers the reading as well. On a failure c
    // goes, and its share of the lock with it.
    c.lock = std::move(held);
    for (ConfigurationFile f : kAllFiles)
        if (const FileResult r = loadConfigurationFile(c, ws, f); !r.ok)
            return Result<Configuration>::failure(r.error);
    return Result<Configuration>::success(std::move(c));
}

bool changedOnDisk(const Configuration &c, ConfigurationFile f)
{
    const LoadedFile &file = c.file(f);
    // Nothing was read, so there is nothing to differ from.
    if (!file.loaded)
        return false;
    const bool present = pathPresent(file.path);
    if (present != file.stamp.present)
        return true;
    if (!present)
        return false;
    // The content decides, not the time: the bytes read are kept, so they are compared as they
    // are (hashing them at every load cost more than parsing them).
    const Result<QByteArray> now = readFileBounded(file.path, XmlDocument::MaxFileSize);
    // A file unreadable both then and now counts as unchanged, and one that became readable or
    // unreadable as changed. The same bytes written again with a newer time are no change.
    return now.ok != file.stamp.readable || (now.ok && now.value != file.bytes);
}

FileResult saveParGen(Configuration &c, const ParGenData &data, WhenChanged when)
{
    // Built from data alone: nothing of the document loaded before is carried over into the new
    // file.
    auto doc = std::make_shared<XmlDocument>();
    buildParGen(*doc, data);
    return saveDocument(c, ConfigurationFile::ParGen, std::move(doc), when);
}

FileResult saveVariables(Configuration &c, const QList<TIEC61850_Var_Row> &rows, WhenChanged when)
{
    auto doc = std::make_shared<XmlDocument>();
    buildVariableList(*doc, rows);
    return saveDocument(c, ConfigurationFile::Variables, std::move(doc), when);
}

FileResult saveKnownCerts(Configuration &c, const QList<TKnown_Cert_Row> &rows, WhenChanged when)
{
    auto doc = std::make_shared<XmlDocument>();
    buildKnownCertList(*doc, rows);
    return saveDocument(c, ConfigurationFile::KnownCerts, std::move(doc), when);
}

namespace {

// Entries are matched by file name without folder, and the first match is written. A file without
// an entry is removed if it is there: with only ParGen.xml in files, the other two go.
FileResult writeRestored(const LoadedFile &file, const QList<QPair<QString, QByteArray>> &files)
{
    const QString fileName = QFileInfo(file.path).fileName();
    for (const auto &[name, bytes] : files)
        if (name == fileName)
            return writeFileAtomic(file.path, bytes, true);
    return pathPresent(file.path) ? removePlainFile(file.path) : FileResult::success();
}

} // namespace

FileResult restoreConfigurationFiles(Configuration &c, const QList<QPair<QString, QByteArray>> &files,
                                     const QString &summary, WhenChanged when)
{
    // All three are needed, because each is either written or removed below.
    for (const LoadedFile &file : c.files)
        if (!file.loaded)
            return FileResult::failure(tx(CoreText::NotRead));
    ChangeRecorder *recorder = changeRecorder();
    const auto write = [&]() -> FileResult {
        // All files are compared before the first is written, so a refusal leaves the disk
        // untouched.
        for (ConfigurationFile f : kAllFiles)
            if (when == WhenChanged::Refuse && changedOnDisk(c, f))
                return FileResult::failure(changedText(c.file(f).path));
        if (recorder)
            recorder->beforeChange(c.dir);
        const ConfigurationModel before{c.parGen, c.variables, c.knownCerts};
        FileResult written = FileResult::success();
        // After the first failure the remaining files are skipped, and that failure is the result.
        // Those already written stay written.
        for (ConfigurationFile f : kAllFiles)
            if (written.ok)
                written = writeRestored(c.file(f), files);
        // What is there now, written or not, so that c never claims what the disk does not hold.
        for (ConfigurationFile f : kAllFiles) {
            const QString path = c.file(f).path; // readFile clears the file it fills
            takeModel(c, f, readFile(c.files[size_t(f)], path).ok);
        }
        // Recorded even when a write failed, unlike in a save, because some files may have changed
        // by then. The differences come from the files as just read again.
        if (recorder)
            recorder->changed(c.dir, summary, differenceLines(before, c));
        return written;
    };
    return c.lock && c.lock->held() ? write() : withConfigurationLock(c.dir, write);
}

// Writes the bytes kept in c, not what the disk holds now, so the copy matches what was loaded or
// last saved. The first failed write ends it, with earlier copies left in dir.
FileResult copyConfigurationFiles(const Configuration &c, const QString &dir)
{
    for (const LoadedFile &file : c.files) {
        if (!file.loaded || !file.stamp.present)
            continue;
        // Owner-only, as every configuration file is saved.
        const QString to = QDir(dir).filePath(QFileInfo(file.path).fileName());
        if (const FileResult w = writeFileAtomic(to, file.bytes, true); !w.ok)
            return w;
    }
    return FileResult::success();
}

#pragma once

#include "base/Result.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QStringList>

#include <array>
#include <memory>

class ConfigurationLock;
class XmlDocument;
struct Workspace;

enum class ConfigurationFile { ParGen, Variables, KnownCerts };

// What a file held when it was read or last saved, so that a save can tell
// whether another program has written it since.
struct FileStamp
{
    bool present = false;
    bool readable = false; // the bytes were read (LoadedFile keeps them)
    qint64 size = 0;
    QDateTime modified;
};

// One file as read: its bytes, its document (empty for a missing file or one that
// did not parse) and its stamp.
struct LoadedFile
{
    QString path;
    bool loaded = false;
    QByteArray bytes;
    std::shared_ptr<const XmlDocument> document;
    FileStamp stamp;
};

// The three files of one configuration, each read and parsed once: the editors'
// model (texts as typed) and the documents themselves, which the compiler and
// lint read in their own ways. Every save of a configuration's files goes
// through here, and none replaces a file that changed since it was read unasked.
struct Configuration
{
    QString name;
    QString dir;
    ParGenData parGen = defaultParGen();
    QList<TIEC61850_Var_Row> variables;
    QList<TKnown_Cert_Row> knownCerts;
    std::array<LoadedFile, 3> files;
    // Held from the load to the end, for a change that writes what it read.
    std::shared_ptr<ConfigurationLock> lock;

    Configuration();
    const LoadedFile &file(ConfigurationFile f) const { return files[size_t(f)]; }
    // The file's document; an empty one when it was missing or not loaded.
    const XmlDocument &document(ConfigurationFile f) const;
    // The same, or null for a missing file: to the compiler a missing ParGen.xml
    // is not an empty one.
    const XmlDocument *presentDocument(ConfigurationFile f) const;
};

// The editors' model of the three files, apart from the files themselves.
struct ConfigurationModel
{
    ParGenData parGen;
    QList<TIEC61850_Var_Row> variables;
    QList<TKnown_Cert_Row> knownCerts;
};
// What changed from before to after, a line for each difference as `diff` prints it.
QStringList differenceLines(const ConfigurationModel &before, const Configuration &after);

// The three files of ws's open configuration; fails with the first reader's text.
// held, for a change that writes what it read, is the configuration's lock, taken
// by the caller before the read and kept by the result.
Result<Configuration> loadConfiguration(const Workspace &ws,
                                        std::shared_ptr<ConfigurationLock> held = nullptr);
// One file into c, for its editor. On failure the file's model is its defaults and
// its stamp still says what was there, so a save replaces only what was shown.
FileResult loadConfigurationFile(Configuration &c, const Workspace &ws, ConfigurationFile f);

// The file on disk is no longer what was read or last saved through c.
bool changedOnDisk(const Configuration &c, ConfigurationFile f);

enum class WhenChanged { Refuse, Overwrite };
// Each writes its file under the configuration's lock (c's own when it holds it)
// and then takes the saved model, document and stamp. A file changed on disk
// since it was read is refused unless overwrite is asked for.
FileResult saveParGen(Configuration &c, const ParGenData &data, WhenChanged when = WhenChanged::Refuse);
FileResult saveVariables(Configuration &c, const QList<TIEC61850_Var_Row> &rows,
                         WhenChanged when = WhenChanged::Refuse);
FileResult saveKnownCerts(Configuration &c, const QList<TKnown_Cert_Row> &rows,
                          WhenChanged when = WhenChanged::Refuse);
// The files by name, as they were at a revision, written byte for byte under the configuration's
// lock (one they lack is removed) and taken back into c, as one change headed by summary. Refused,
// nothing written, when one of c's files changed on disk since it was read, unless overwrite is asked for.
FileResult restoreConfigurationFiles(Configuration &c, const QList<QPair<QString, QByteArray>> &files,
                                     const QString &summary, WhenChanged when = WhenChanged::Refuse);
// The files c read, byte for byte, into the folder dir.
FileResult copyConfigurationFiles(const Configuration &c, const QString &dir);

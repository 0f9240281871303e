/*
 * Keeps the tool's folders, its remembered settings and the open configuration together in one
 * Workspace that the functions fill in turn. startUp shows the order they rely on: folders first,
 * then the settings file found in them, then the language, the last configuration and its file
 * paths. A configuration is a folder directly below PROJECTS; creating or opening one sets
 * ProjectName and ProjectDir, from which Set_Files derives the paths of its files. Settings travel
 * to and from XML through one set of group and leaf names, so that reading and writing agree.
 */
#include "core/Workspace.h"

#include "base/FileWrite.h"
#include "base/TextRules.h"
#include "core/ChangeRecorder.h"
#include "core/FolderName.h"
#include "core/InstalledCopy.h"
#include "base/Xml.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSettingsFile = QStringLiteral("Kestron.xml");

QString join(const QString &dir, const QString &name)
{
    // Plain concatenation: a name never replaces the folder, even when absolute.
    return dir + QLatin1Char('/') + name;
}

bool isSingleFolderName(const QString &name)
{
    // Both separators are refused on every platform. An empty name passes, so callers test for
    // that themselves.
    return !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".")
           && name != QLatin1String("..");
}

// The name goes into the settings file and the file system: it must survive both.
bool isStorableName(const QString &name)
{
    // Tabs and line breaks belong to this category too, so a name holding one is refused.
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return !hasXmlForbidden(name) && fileSystemKeepsName(name);
}

// Where a setting sits in the file: a leaf element inside a group element directly below the root.
struct SettingsValue
{
    const char *group;
    const char *leaf;
};

const SettingsValue kProject{"lastproj", "projectname"};
const SettingsValue kAddress{"lastipadd", "ipaddress"};
const SettingsValue kLanguage{"lastlang", "language"};
const SettingsValue kExpiry{"lastcertificates", "expiring_days"};
const SettingsValue kHistoryAuthor{"history", "author"};
const SettingsValue kHistoryAskReason{"history", "ask_reason"};
const char *const kFlagGroup = "lastinternet";
// In the order of the fields in flagField, which is addressed by the same index; a new flag goes
// into both at the same place, and the loops that count to 4 grow with them.
const char *const kFlagLeaves[] = {"enable_internet", "enable_update", "enable_jump_field_tables",
                                   "Double_Click_Auto_Size"};

// The fallback serves both a missing group and a missing leaf, so a file that lacks newer settings
// still loads.
QString readValue(const XmlElement &root, const char *group, const char *leaf, const QString &fallback)
{
    const XmlElement g = root.child(QLatin1String(group));
    if (g.isNull())
        return fallback;
    return g.childText(QLatin1String(leaf)).value_or(fallback);
}

const SettingsValue kRecent{"recentproj", "projectname"};
constexpr int kRecentCount = 8;

const char *const kWindowGroup = "lastwindows";
const char *const kWindowLeaves[] = {"left", "top", "width", "height"};

// Left and top may be negative, as on a screen to the left of the main one, but width and height
// must be above zero: -800, 0, 640, 480 is kept, while 0, 0, 0, 480 is dropped. If a window's name
// occurs twice, the later entry wins.
QHash<QString, QRect> readWindows(const XmlElement &root)
{
    QHash<QString, QRect> windows;
    for (const XmlElement &window : root.child(QLatin1String(kWindowGroup)).children()) {
        int v[4] = {};
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            v[i] = window.childText(QLatin1String(kWindowLeaves[i])).value_or(QString()).toInt(&ok);
        // A value that is missing or not a whole number drops the window, not the file.
        if (ok && v[2] > 0 && v[3] > 0)
            windows.insert(window.name(), QRect(v[0], v[1], v[2], v[3]));
    }
    return windows;
}

void writeWindows(XmlElement &root, const QHash<QString, QRect> &windows)
{
    // Each window's name becomes an element name, which readWindows takes back as the key. QHash
    // has no fixed order, and without the sort below Save_Setting could find a difference where no
    // setting changed.
    XmlElement group = root.addChild(QLatin1String(kWindowGroup));
    QStringList names = windows.keys();
    names.sort(); // the same settings always make the same file
    for (const QString &name : std::as_const(names)) {
        const QRect r = windows.value(name);
        XmlElement window = group.addChild(name);
        const int v[4] = {r.x(), r.y(), r.width(), r.height()};
        for (int i = 0; i < 4; ++i)
            window.addTextChild(QLatin1String(kWindowLeaves[i]), QString::number(v[i]));
    }
}

// Gives loading and saving one mapping from index to field. i must be 0 to 3, and the pointer is
// good only as long as s lives.
bool *flagField(AppSettings &s, int i)
{
    bool *fields[] = {&s.EnableInternet, &s.EnableUpdate, &s.EnableJumpFieldTables, &s.DoubleClickAutoSize};
    return fields[i];
}

} // namespace

QString Workspace::settingsFile() const
{
    return join(AppDir, kSettingsFile);
}

QString Workspace::binDir() const
{
    // Without the test, an empty ProjectDir would give "/bin", a folder at the root of the file
    // system.
    return ProjectDir.isEmpty() ? QString() : join(ProjectDir, QStringLiteral("bin"));
}

QString defaultAppDir(const QString &executableDir)
{
    if (QFileInfo(executableDir).isWritable() && !isInstalledCopy(executableDir))
        return executableDir;
    // Created by Init_Workspace, so that asking for help creates nothing.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString systemDataDir(const QString &executableDir)
{
    // Cleaning drops a trailing slash, after which fileName would be empty: "/usr/bin/" becomes
    // "/usr/bin", whose last part is "bin".
    const QString exe = QDir::cleanPath(QDir(executableDir).absolutePath());
#ifdef Q_OS_WIN
    // The setup program puts the shared files (the languages) beside the executables.
    return isInstalledCopy(exe) ? exe : QString();
#else
    if (QFileInfo(exe).fileName() != QLatin1String("bin"))
        return {};
    // For "/usr/bin" this gives "/usr/share/configurator". The ".." is resolved in the text alone,
    // and whether the folder exists is not looked up here.
    return QDir::cleanPath(exe + QStringLiteral("/../share/configurator"));
#endif
}

// AppDir has to be made before its canonical path is asked for, since Qt returns an empty one for
// a folder that does not exist. The three folders below it are derived afterwards, so that they
// carry the resolved path. Failures to make a folder are not reported from here.
void Init_Workspace(Workspace &ws, const QString &appDir)
{
    ws.AppDir = QDir::cleanPath(QDir(appDir).absolutePath());
    // applicationDirPath needs an application object; without one there is no shared folder.
    ws.SystemDir =
        QCoreApplication::instance() ? systemDataDir(QCoreApplication::applicationDirPath()) : QString();
    (void)makePrivateFolder(ws.AppDir);
    // The tool's folder is taken as it is found once, links on the way to it
    // included; below it, writes refuse every link.
    if (const QString real = QFileInfo(ws.AppDir).canonicalFilePath(); !real.isEmpty())
        ws.AppDir = real;
    ws.MasterDir = join(ws.AppDir, QStringLiteral("MASTER"));
    ws.ProjectsDir = join(ws.AppDir, QStringLiteral("PROJECTS"));
    ws.LanguageDir = join(ws.AppDir, QStringLiteral("LANGUAGE"));
    // Folders the tool makes are its user's alone: configurations hold keys and passwords.
    for (const QString &dir : {ws.MasterDir, ws.ProjectsDir, ws.LanguageDir})
        (void)makePrivateFolder(dir);
}

QString dataFile(const Workspace &ws, const QString &relativePath)
{
    const QString own = join(ws.AppDir, relativePath);
    // The own path is returned even when nothing is there, so a caller cannot take the result as
    // proof that the file exists.
    if (QFileInfo::exists(own) || ws.SystemDir.isEmpty())
        return own;
    const QString shared = join(ws.SystemDir, relativePath);
    return QFileInfo::exists(shared) ? shared : own;
}

QStringList languageDirs(const Workspace &ws)
{
    QStringList dirs{ws.LanguageDir};
    if (!ws.SystemDir.isEmpty())
        dirs << join(ws.SystemDir, QStringLiteral("LANGUAGE"));
    return dirs;
}

// Everything is reset first, so that a return on a missing or unreadable file leaves the defaults
// and nothing of an earlier load. Only ProjectName is read back; ProjectDir stays empty until
// Resume_Configuration has found the folder.
void Load_Setting(Workspace &ws)
{
    ws.ProjectName.clear();
    ws.ProjectDir.clear();
    ws.Settings = AppSettings();
    XmlDocument doc;
    // A file that is not XML counts as missing.
    if (!QFileInfo(ws.settingsFile()).isFile() || !doc.loadFile(ws.settingsFile()).ok)
        return;
    const XmlElement root = doc.root();
    AppSettings &s = ws.Settings;
    ws.ProjectName = readValue(root, kProject.group, kProject.leaf, QString());
    s.LastIPAddress = readValue(root, kAddress.group, kAddress.leaf, s.LastIPAddress);
    s.LanguageName = readValue(root, kLanguage.group, kLanguage.leaf, s.LanguageName);
    // Only the exact text "1" switches a flag on; a missing leaf or a text such as "true" leaves
    // it off.
    for (int i = 0; i < 4; ++i)
        *flagField(s, i) = readValue(root, kFlagGroup, kFlagLeaves[i], QString()) == QLatin1String("1");
    s.WindowGeometry = readWindows(root);
    for (const XmlElement &name : root.child(QLatin1String(kRecent.group)).children())
        if (name.name() == QLatin1String(kRecent.leaf) && !name.text().isEmpty())
            s.RecentConfigurations << name.text();
    // The number is checked apart from its range because toInt gives 0 on failure, and 0 is a
    // valid choice. "0" and "3650" are taken; "-1", "3651" and "abc" leave the default.
    bool number = false;
    const int days = readValue(root, kExpiry.group, kExpiry.leaf, QString()).toInt(&number);
    if (number && days >= 0 && days <= MaxSettingExpiringDays)
        s.ExpiringDays = days;
    s.HistoryAuthor = readValue(root, kHistoryAuthor.group, kHistoryAuthor.leaf, QString());
    s.AskReason =
        readValue(root, kHistoryAskReason.group, kHistoryAskReason.leaf, QString()) == QLatin1String("1");
}

// The whole document is built in memory in a fixed order before the disk is touched, which makes
// the byte comparison near the end meaningful. Groups that may be absent are left out when they
// hold nothing to remember, and Load_Setting then falls back to the defaults.
FileResult Save_Setting(const Workspace &ws)
{
    XmlDocument doc;
    XmlElement root = doc.createRoot(QStringLiteral("Conf_Settings"));
    root.addChild(QLatin1String(kProject.group)).addTextChild(QLatin1String(kProject.leaf), ws.ProjectName);
    root.addChild(QLatin1String(kAddress.group))
        .addTextChild(QLatin1String(kAddress.leaf), ws.Settings.LastIPAddress);
    root.addChild(QLatin1String(kLanguage.group))
        .addTextChild(QLatin1String(kLanguage.leaf), ws.Settings.LanguageName);
    XmlElement flags = root.addChild(QLatin1String(kFlagGroup));
    // A copy, because flagField needs a settings object it may change and ws is const.
    AppSettings s = ws.Settings;
    for (int i = 0; i < 4; ++i)
        flags.addTextChild(QLatin1String(kFlagLeaves[i]),
                           *flagField(s, i) ? QStringLiteral("1") : QStringLiteral("0"));
    if (!s.WindowGeometry.isEmpty())
        writeWindows(root, s.WindowGeometry);
    if (!s.RecentConfigurations.isEmpty()) {
        XmlElement recent = root.addChild(QLatin1String(kRecent.group));
        for (const QString &name : std::as_const(s.RecentConfigurations))
            recent.addTextChild(QLatin1String(kRecent.leaf), name);
    }
    // Files of the default settings stay as they always were.
    if (s.ExpiringDays != DefaultExpiringDays)
        root.addChild(QLatin1String(kExpiry.group))
            .addTextChild(QLatin1String(kExpiry.leaf), QString::number(s.ExpiringDays));
    // Only when set, so that a file of an older version stays as it was.
    if (!s.HistoryAuthor.isEmpty() || s.AskReason) {
        XmlElement history = root.addChild(QLatin1String(kHistoryAuthor.group));
        history.addTextChild(QLatin1String(kHistoryAuthor.leaf), s.HistoryAuthor);
        history.addTextChild(QLatin1String(kHistoryAskReason.leaf),
                             s.AskReason ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Closing the tool saves the settings; when they are as stored, the file stays untouched.
    // A missing file, a link or anything but a plain file fails the read and goes to the writer.
    const QByteArray bytes = doc.toBytes();
    // A stored file longer than the new bytes cannot equal them, so reading one byte beyond their
    // count is enough to tell.
    const Result<QByteArray> stored = readFileBounded(ws.settingsFile(), bytes.size() + 1);
    if (stored.ok && stored.value == bytes)
        return FileResult::success();
    return doc.saveFile(ws.settingsFile());
}

// The name comes from the settings file, so it must be a single folder name before it may lead to
// a folder. The empty name needs its own test, since the path would then be PROJECTS itself, which
// exists. When the folder is gone, ProjectName is kept and only ProjectDir is cleared. Set_Files
// has to follow, as the file paths are not updated here.
void Resume_Configuration(Workspace &ws)
{
    const QString dir = join(ws.ProjectsDir, ws.ProjectName);
    if (!ws.ProjectName.isEmpty() && isSingleFolderName(ws.ProjectName) && QFileInfo(dir).isDir())
        ws.ProjectDir = dir;
    else
        ws.ProjectDir.clear();
}

// Must run after every change of ProjectDir, or the paths still point into the previous
// configuration. With none open they all become empty; whether the files exist is not checked.
void Set_Files(Workspace &ws)
{
    auto file = [&](const char *name) {
        return ws.ProjectDir.isEmpty() ? QString() : join(ws.ProjectDir, QLatin1String(name));
    };
    ws.ParGenFile = file("ParGen.xml");
    ws.TLSKnownCertFile = file("TLS_Known_Cert.xml");
    ws.IEC61850VariablesFile = file("IEC61850_Variables.xml");
}

// The order of the tests decides which message the user gets. On a case-sensitive file system,
// "Plant" beside an existing "PLANT" passes the look-up of its own path and is caught only by the
// final search, which ignores case.
CreateOutcome newConfigurationName(const Workspace &ws, const QString &name)
{
    if (name.isEmpty())
        return CreateOutcome::EmptyName;
    const QString dir = join(ws.ProjectsDir, name);
    // "." and ".." name existing folders; any other path is refused before it is looked up.
    const bool dots = name == QLatin1String(".") || name == QLatin1String("..");
    if (!dots && !isSingleFolderName(name))
        return CreateOutcome::CannotCreate;
    // Asks for existence rather than for a folder, so a plain file of that name also blocks it.
    if (QFileInfo::exists(dir))
        return CreateOutcome::FolderExists;
    // A copy's folder while it is made: no configuration may look like one.
    if (!isStorableName(name) || isTemporaryFolderName(name))
        return CreateOutcome::CannotCreate;
    // Open finds configurations by name in any case: two that differ only in case
    // could not be told apart.
    if (Search_Open_Conf(name, Load_Existing_Configuration(ws)) >= 0)
        return CreateOutcome::FolderExists;
    return CreateOutcome::Created;
}

CreateOutcome Create_Configuration(Workspace &ws, const QString &name)
{
    if (const CreateOutcome checked = newConfigurationName(ws, name); checked != CreateOutcome::Created)
        return checked;
    // Made in PROJECTS as opened, so that a link put at its path is never followed.
    const Result<HeldFolder> projects = HeldFolder::open(ws.ProjectsDir);
    if (!projects.ok || !projects.value.makeFolder(name).ok)
        return CreateOutcome::CannotCreate;
    // A configuration counts as created even when its bin folder could not be made.
    if (const Result<HeldFolder> made = projects.value.openFolder(name); made.ok)
        (void)made.value.makeFolder(QStringLiteral("bin"), true);
    // ws changes only once the folder exists, so a refused or failed creation leaves the
    // configuration that was open untouched.
    ws.ProjectName = name;
    ws.ProjectDir = join(ws.ProjectsDir, name);
    Set_Files(ws);
    // Comes after ProjectDir is set, which tells the recorder where the change belongs. There may
    // be no recorder, and then nothing is recorded.
    if (ChangeRecorder *recorder = changeRecorder())
        recorder->changed(ws.ProjectDir, QStringLiteral("created"), {});
    return CreateOutcome::Created;
}

int createOutcomeMessage(CreateOutcome outcome)
{
    switch (outcome) {
    case CreateOutcome::EmptyName:
        return 107;
    case CreateOutcome::FolderExists:
        return 106;
    case CreateOutcome::CannotCreate:
        return 105;
    case CreateOutcome::Created:
        break;
    }
    // Created has no message, and -1 is not an index into the texts.
    return -1;
}

QStringList Load_Existing_Configuration(const Workspace &ws)
{
    // Hidden folders are listed too, so that one whose name begins with a dot still counts as
    // taken. The order is left to the caller; recentFirst does its own sorting.
    QStringList names =
        QDir(ws.ProjectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    // A copy that is being made, or that a killed copy left, is no configuration.
    names.removeIf([](const QString &name) { return isTemporaryFolderName(name); });
    return names;
}

QStringList recentFirst(QStringList names, const QStringList &recent)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int byOrder = compareAsRead(a, b);
        // Names that compare as equal, such as two differing only in case, are ordered by their
        // characters, so the result does not depend on the order they came in.
        return byOrder != 0 ? byOrder < 0 : a < b;
    });
    QStringList ordered;
    // Remembered names whose configuration is gone are skipped, and repeated ones are taken once:
    // names b, a, c with recent c, x give c, a, b.
    for (const QString &name : recent)
        if (names.contains(name) && !ordered.contains(name))
            ordered << name;
    for (const QString &name : std::as_const(names))
        if (!ordered.contains(name))
            ordered << name;
    return ordered;
}

void rememberRecent(AppSettings &settings, const QString &name)
{
    if (name.isEmpty())
        return;
    QStringList &recent = settings.RecentConfigurations;
    // Removing the name first moves a known one to the head instead of listing it twice. With
    // eight remembered, opening one of them keeps eight, while a new name makes nine and the
    // oldest drops out.
    recent.removeAll(name);
    recent.prepend(name);
    while (recent.size() > kRecentCount)
        recent.removeLast();
}

// Returns the index of the first match in the list's own order, or -1 when there is none.
int Search_Open_Conf(const QString &name, const QStringList &list)
{
    const QString wanted = name.toUpper();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].toUpper() == wanted)
            return i;
    return -1;
}

// Checks nothing: openConfiguration is the way in for a name that has not been verified. An empty
// name closes the configuration and clears its file paths.
void Activate_Configuration(Workspace &ws, const QString &name)
{
    ws.ProjectName = name;
    ws.ProjectDir = name.isEmpty() ? QString() : join(ws.ProjectsDir, name);
    Set_Files(ws);
}

bool openConfiguration(Workspace &ws, const QString &name)
{
    // On refusal ws is left as it was, so a configuration already open stays open.
    if (name.isEmpty() || !isSingleFolderName(name) || isTemporaryFolderName(name)
        || !QFileInfo(join(ws.ProjectsDir, name)).isDir())
        return false;
    Activate_Configuration(ws, name);
    return true;
}

void startUp(Workspace &ws, TextTable &texts, const QString &appDir)
{
    Init_Workspace(ws, appDir);
    ws.ProjectName.clear();
    // Not part of the settings file, so each start sets it anew.
    ws.ReadBack = true;
    Load_Setting(ws);
    // The author, the reason flag and the language come from the settings, so these calls have to
    // follow Load_Setting.
    setChangeAuthor(ws.Settings.HistoryAuthor);
    setReasonAsked(ws.Settings.AskReason);
    Load_Language(texts, languageDirs(ws), ws.Settings.LanguageName);
    setActiveTexts(texts);
    Resume_Configuration(ws);
    Set_Files(ws);
}

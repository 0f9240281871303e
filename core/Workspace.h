#pragma once

#include "base/Result.h"
#include "core/LintFinding.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

class TextTable;

// The most days ahead the options let the windows warn of an expiry.
inline constexpr int MaxSettingExpiringDays = 3650;

struct AppSettings
{
    QString LastIPAddress = QStringLiteral("192.168.2.205");
    QString LanguageName = QStringLiteral("English");
    bool EnableInternet = false;
    bool EnableUpdate = false;
    bool EnableJumpFieldTables = false;
    bool DoubleClickAutoSize = false;
    // The windows' last size and place, by window name: the client's rectangle, frame
    // aside. Files from before it was kept have none.
    QHash<QString, QRect> WindowGeometry;
    // The configurations last opened, the newest first.
    QStringList RecentConfigurations;
    // Who the history names for this user's changes; empty: the operating system's user.
    QString HistoryAuthor;
    // The windows ask for a reason with every save.
    bool AskReason = false;
    // How many days ahead the windows warn of a certificate's expiry.
    int ExpiringDays = DefaultExpiringDays;
};

// The tool's folders, the active configuration and the remembered settings.
struct Workspace
{
    QString AppDir;
    QString MasterDir;
    QString ProjectsDir;
    QString LanguageDir;
    // The system-wide data folder, laid out as AppDir (LANGUAGE/, MASTER/, the
    // updater), installed once for all users: what AppDir lacks is found there.
    // Empty when there is none.
    QString SystemDir;

    // ProjectName may outlive a missing folder; a configuration is open only
    // while ProjectDir is non-empty.
    QString ProjectName;
    QString ProjectDir;

    QString ParGenFile;
    QString TLSKnownCertFile;
    QString IEC61850VariablesFile;

    AppSettings Settings;
    // Chosen in the update dialog; never stored.
    int UpdateOption = 0;
    bool ReadBack = true;

    bool isOpen() const { return !ProjectDir.isEmpty(); }
    QString settingsFile() const;
    QString binDir() const;
};

enum class CreateOutcome { Created, EmptyName, FolderExists, CannotCreate };

// AppDir when no --workspace is given: the executable's folder for a portable
// copy; the user's data folder (created by Init_Workspace) when that folder is not writable
// or is the bin/ of an installed prefix (its share/applications holds our entry).
QString defaultAppDir(const QString &executableDir);
// <prefix>/share/configurator for an executable in <prefix>/bin (on Windows, the folder of an
// installed copy), else empty.
QString systemDataDir(const QString &executableDir);
// Sets the folders (SystemDir from the running executable) and creates AppDir's.
void Init_Workspace(Workspace &ws, const QString &appDir);
// AppDir's file at relativePath when it exists, else SystemDir's when that
// exists, else AppDir's (so that a message names the user's own folder).
QString dataFile(const Workspace &ws, const QString &relativePath);
// Where language files are looked for, in order: LanguageDir, then SystemDir's LANGUAGE.
QStringList languageDirs(const Workspace &ws);
void Load_Setting(Workspace &ws);
FileResult Save_Setting(const Workspace &ws);
void Resume_Configuration(Workspace &ws);
void Set_Files(Workspace &ws);
// Whether configuration name may be made: Created when it may.
CreateOutcome newConfigurationName(const Workspace &ws, const QString &name);
CreateOutcome Create_Configuration(Workspace &ws, const QString &name);
// TextTable index of the message for an outcome other than Created.
int createOutcomeMessage(CreateOutcome outcome);
QStringList Load_Existing_Configuration(const Workspace &ws);
int Search_Open_Conf(const QString &name, const QStringList &list);
// The names as people sort them (case aside, numbers by their value), the recently used
// ones first, the newest first.
QStringList recentFirst(QStringList names, const QStringList &recent);
// Puts name at the head of the recently used configurations, which keep the last few.
void rememberRecent(AppSettings &settings, const QString &name);
void Activate_Configuration(Workspace &ws, const QString &name);
// Opens configuration name (no path parts) when its folder exists.
bool openConfiguration(Workspace &ws, const QString &name);

// The start-up steps that are logic, in their order (window steps left out).
void startUp(Workspace &ws, TextTable &texts, const QString &appDir);

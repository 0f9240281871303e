#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What one update sent to one device, as the deployment log keeps it.
struct DeploymentRecord
{
    QString time; // ISO 8601, UTC
    QString user;
    QString configuration;
    QString commit; // the revision the configuration's files were at
    QString address;
    int option = 0;
    QString bank1Sha256;
    QString bank2Sha256;
    bool ok = false;
    std::optional<int> exitCode; // none when the updater did not end
    QString detail; // why it failed; empty for none
};

// Where the changes of configurations and the deployments are recorded. The executables
// set one, so that the saves below them record without knowing how; none: nothing is.
// The changes come with the configuration's lock held.
class ChangeRecorder
{
public:
    virtual ~ChangeRecorder() = default;
    // Before the files of the configuration in dir are written: what is there is kept
    // first as found, so that a change made by another program is not taken for ours.
    virtual void beforeChange(const QString &dir) = 0;
    // After: the files as they are now, described by the differences' lines; summary, when
    // given, heads them (else the only line, or their count).
    virtual void changed(const QString &dir, const QString &summary, const QStringList &differences) = 0;
    // user and commit are filled in by the recorder.
    virtual void deployed(const QString &dir, DeploymentRecord record) = 0;
};

void setChangeRecorder(ChangeRecorder *recorder);
ChangeRecorder *changeRecorder();
// The reason given for this run's changes (--reason, the field of a save); empty: none.
void setChangeReason(const QString &reason);
QString changeReason();
// The windows ask for a reason with every save (a setting).
void setReasonAsked(bool asked);
bool reasonAsked();
// The author the options name; empty: the operating system's user.
void setChangeAuthor(const QString &author);
QString changeAuthor();

#pragma once

#include "core/Workspace.h"

#include <QDateTime>

// A copy of a configuration's three files under a new name.
struct CopyOutcome
{
    CreateOutcome outcome = CreateOutcome::Created; // the New dialog's outcome for the name
    QString error; // a file that could not be copied, or empty
    QString dir; // the new configuration's folder
};

// Creates configuration name as the New dialog does and copies into it the
// files that sourceDir holds, each byte for byte; the images are not copied,
// they come from compiling. The copy appears whole or not at all: when a file
// cannot be copied, or the copy is interrupted, no configuration name appears. ws's
// open configuration stays as it was. now dates the removal of copies a killed
// process left (an invalid one means the current time).
CopyOutcome duplicateConfiguration(const Workspace &ws, const QString &sourceDir, const QString &name,
                                   const QDateTime &now = QDateTime());

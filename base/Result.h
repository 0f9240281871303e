#pragma once

#include <QString>

// Outcome of a validation: the first failing rule's TextTable message index
// (and the 1-based row for list files), or ok.
struct ValidationResult
{
    bool ok = true;
    int messageIndex = -1;
    int row = 0; // 0 when the message is not about a row

    static ValidationResult pass() { return {}; }
    static ValidationResult fail(int index, int row = 0) { return {false, index, row}; }
};

// Outcome of reading or writing a file: ok, or the reader's / writer's error text.
struct FileResult
{
    bool ok = true;
    QString error;

    static FileResult success() { return {}; }
    static FileResult failure(const QString &why) { return {false, why}; }
};

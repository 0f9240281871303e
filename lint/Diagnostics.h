#pragma once

#include "base/Result.h"
#include "lint/Finding.h"

#include <QDateTime>

struct Configuration;
struct Workspace;
class TextTable;

// One finding with the place in its editor it is about, so a list of them can lead
// back to the cell or field.
struct Diagnostic
{
    LintFinding finding;
    int row = 0; // 1-based grid row; 0 when the finding is not about a row
    QString field; // the element or attribute; empty for a whole row
};

// Every lint finding of a configuration, most serious first, as `lint` prints them.
// Expiries within expiringDays of at are warned of.
Result<QList<LintFinding>> lintConfiguration(const Configuration &c, const QDateTime &at,
                                             int expiringDays = DefaultExpiringDays);

// Every validation rule the files fail, then every lint finding: most serious first,
// as `check --all` and `lint` print them one after the other.
Result<QList<Diagnostic>> configurationDiagnostics(const Configuration &c, const TextTable &texts,
                                                   const QDateTime &at,
                                                   int expiringDays = DefaultExpiringDays);
// The same of ws's open configuration, its files read once.
Result<QList<Diagnostic>> configurationDiagnostics(const Workspace &ws, const TextTable &texts,
                                                   const QDateTime &at,
                                                   int expiringDays = DefaultExpiringDays);
QList<LintFinding> diagnosticFindings(const QList<Diagnostic> &diagnostics);
// How many of each severity, for the main window's badge.
struct DiagnosticCount
{
    int serious = 0;
    int warnings = 0;
};
DiagnosticCount countDiagnostics(const QList<Diagnostic> &diagnostics);

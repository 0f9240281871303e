/*
 * Gathers what validation and lint find in a configuration into one list, each finding tied to the
 * row or field it is about. Validation comes first and lint follows, itself sorted by severity
 * after a trial compile. The overload for a workspace loads the files and hands over to the one
 * for a loaded configuration; the last two functions reduce the list to plain findings or to
 * counts.
 */
#include "lint/Diagnostics.h"

#include "compiler/Compiler.h"
#include "core/Configuration.h"
#include "core/Validation.h"
#include "lint/ConfigurationLint.h"
#include "lint/VariableLint.h"

namespace {

// Lint names its rows "row 3" and ParGen.xml's fields by their element.
Diagnostic lintDiagnostic(const LintFinding &f)
{
    Diagnostic d{f, 0, {}};
    // "row 3" gives 3. If more than a number follows, toInt gives 0, which stands for no row.
    if (f.where.startsWith(u"row "))
        d.row = f.where.mid(4).toInt();
    else if (f.file == u"ParGen.xml")
        d.field = f.where;
    return d;
}

} // namespace

Result<QList<LintFinding>> lintConfiguration(const Configuration &c, const QDateTime &at, int expiringDays)
{
    const QList<LintFinding> variableFindings = lintVariables(lintVariablesOf(c));
    CompiledImages images;
    // A failed compile does not end the lint: its result is passed on to be judged with the rest.
    const FileResult compiled = Compile_Images(c, images);
    Result<QList<LintFinding>> found =
        lintCompiledConfiguration(c, at, compiled, images.bank2.size(), expiringDays);
    // The sort is stable, so within a severity the variables' findings stay ahead of the others.
    if (found.ok)
        found.value = sortedFindings(variableFindings + found.value);
    return found;
}

Result<QList<Diagnostic>> configurationDiagnostics(const Configuration &c, const TextTable &texts,
                                                   const QDateTime &at, int expiringDays)
{
    const QList<ValidationFinding> found = validationFindings(c.parGen, c.variables);
    // Holds one entry per validation finding in the same order; the loop below pairs the two lists
    // by index.
    const QList<LintFinding> asLint = validationLintFindings(texts, found);
    QList<Diagnostic> all;
    // Every validation finding is serious: ahead of lint's list, the whole stays sorted.
    for (qsizetype i = 0; i < found.size(); ++i)
        all.append({asLint[i], found[i].row, found[i].field});
    const Result<QList<LintFinding>> lint = lintConfiguration(c, at, expiringDays);
    // A lint that fails discards the validation findings too: the caller gets the error alone.
    if (!lint.ok)
        return Result<QList<Diagnostic>>::failure(lint.error);
    for (const LintFinding &f : lint.value)
        all.append(lintDiagnostic(f));
    return Result<QList<Diagnostic>>::success(all);
}

Result<QList<Diagnostic>> configurationDiagnostics(const Workspace &ws, const TextTable &texts,
                                                   const QDateTime &at, int expiringDays)
{
    const Result<Configuration> c = loadConfiguration(ws);
    if (!c.ok)
        return Result<QList<Diagnostic>>::failure(c.error);
    return configurationDiagnostics(c.value, texts, at, expiringDays);
}

QList<LintFinding> diagnosticFindings(const QList<Diagnostic> &diagnostics)
{
    QList<LintFinding> findings;
    for (const Diagnostic &d : diagnostics)
        findings.append(d.finding);
    return findings;
}

DiagnosticCount countDiagnostics(const QList<Diagnostic> &diagnostics)
{
    DiagnosticCount count;
    // Whatever is not Serious counts as a warning.
    for (const Diagnostic &d : diagnostics)
        ++(d.finding.severity == LintSeverity::Serious ? count.serious : count.warnings);
    return count;
}

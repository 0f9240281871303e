/*
 * Gathers what is wrong with a configuration into one list that an editor can navigate.
 * lintConfiguration checks the variables, compiles the configuration and sorts the findings of
 * both steps together. configurationDiagnostics puts the validation failures ahead of that list
 * and gives each finding its row or field. The remaining functions reduce such a list to plain
 * findings or to counts.
 */
#include "lint/Diagnostics.h"

#include "compiler/Compiler.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/Validation.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "lint/ConfigurationLint.h"
#include "lint/VariableLint.h"

namespace {

// Lint names its rows "row 3" and ParGen.xml's fields by their element.
Diagnostic lintDiagnostic(const LintFinding &f)
{
    // "row 3" gives row 3. The summary line's "rows" lacks the blank, so it keeps row 0 and an
    // empty field.
    Diagnostic d{f, 0, {}};
    if (f.where.startsWith(u"row "))
        d.row = f.where.mid(4).toInt();
    else if (f.file == u"ParGen.xml")
        d.field = f.where;
    return d;
}

} // namespace

Result<QList<LintFinding>> lintConfiguration(const Workspace &ws, const QDateTime &at)
{
    QList<LintVariable> variables;
    if (const FileResult r = readLintVariables(ws.IEC61850VariablesFile, variables); !r.ok)
        return Result<QList<LintFinding>>::failure(r.error);
    QList<LintFinding> variableFindings = lintVariables(variables);
    // The compile reads the list again: two copies at once would double the memory a long list takes.
    variables = {};
    CompiledImages images;
    // A failed compile does not end the lint: its result is passed on and becomes a finding about
    // the image.
    const FileResult compiled = Compile_Images(ws, images);
    Result<QList<LintFinding>> found = lintCompiledConfiguration(ws, at, compiled, images.bank2.size());
    if (found.ok)
        found.value = sortedFindings(variableFindings + found.value);
    return found;
}

Result<QList<Diagnostic>> configurationDiagnostics(const Workspace &ws, const TextTable &texts,
                                                   const QDateTime &at)
{
    ParGenData parGen;
    QList<TIEC61850_Var_Row> rows;
    // Both files are loaded before the loop looks at either result; if both fail, the error of
    // ParGen.xml is the one returned.
    for (const FileResult &r :
         {Load_ParGen(ws.ParGenFile, parGen), loadVariableList(ws.IEC61850VariablesFile, rows)})
        if (!r.ok)
            return Result<QList<Diagnostic>>::failure(r.error);
    const QList<ValidationFinding> found = validationFindings(parGen, rows);
    // Holds one finding per entry of found in the same order, so the index below pairs each text
    // with its row and field.
    const QList<LintFinding> asLint = validationLintFindings(texts, found);
    QList<Diagnostic> all;
    // Every validation finding is serious: ahead of lint's list, the whole stays sorted.
    for (qsizetype i = 0; i < found.size(); ++i)
        all.append({asLint[i], found[i].row, found[i].field});
    const Result<QList<LintFinding>> lint = lintConfiguration(ws, at);
    if (!lint.ok)
        return Result<QList<Diagnostic>>::failure(lint.error);
    for (const LintFinding &f : lint.value)
        all.append(lintDiagnostic(f));
    return Result<QList<Diagnostic>>::success(all);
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
    for (const Diagnostic &d : diagnostics)
        ++(d.finding.severity == LintSeverity::Serious ? count.serious : count.warnings);
    return count;
}

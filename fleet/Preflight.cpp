/*
 * Checks a whole fleet before any device is touched, and words the result as a table or as
 * reports. preflight gives each row a RowCheck at the same index, combining what
 * checkConfiguration found for the named configuration with the row's own address, option and the
 * files an update needs. Errors refuse a row, notes only flag it. preflightTable and
 * refusalReports then pair rows and checks by index, so both lists have to be passed on in their
 * order.
 */
#include "fleet/Preflight.h"

#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "compiler/Compiler.h"
#include "core/Configuration.h"
#include "core/FindingCodes.h"
#include "core/Workspace.h"
#include "fleet/FleetTexts.h"
#include "lint/ConfigurationLint.h"
#include "lint/VariableLint.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "update/Update.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

// One line of the table: the check's code ahead of its text.
QString coded(const char *code, const QString &text)
{
    return codedLine(QString::fromLatin1(code), text);
}

// What one configuration gives every row that names it.
struct ConfigurationCheck
{
    bool found = false;
    // Any entry here refuses every row that names the configuration.
    QStringList errors;
    // Become notes on the rows, or errors when the options are strict.
    QStringList warnings;
    std::optional<quint32> serverAddress; // the IEC 61850 server's, when numeric
    std::optional<Ipv4Network> network; // its subnet, when it has a usable one
    // A copy of the base workspace with this configuration opened in it, kept because each row's
    // option is checked against it later.
    Workspace ws;
};

// Collects as many findings as it can instead of stopping at the first; only a configuration that
// cannot be loaded ends it early, as the later steps all work on the loaded data. The server
// address and network then stay unset.
void checkFiles(ConfigurationCheck &c, const TextTable &texts, const QDateTime &at)
{
    const Result<Configuration> loaded = loadConfiguration(c.ws);
    if (!loaded.ok) {
        c.errors.append(coded(FindingCode::ConfigurationUnreadable, loaded.error));
        return;
    }
    const Configuration &conf = loaded.value;
    // Both validations run while this table is built, so a fault in the first file does not hide
    // one in the second. The file name is kept beside each result to put it ahead of the message.
    const struct
    {
        QString file;
        ValidationResult result;
    } rules[] = {
        {c.ws.ParGenFile, Controllo_Dati(conf.parGen)},
        {c.ws.IEC61850VariablesFile, Controllo_dati(conf.variables)},
    };
    for (const auto &rule : rules)
        if (!rule.result.ok)
            c.errors.append(codedLine(validationCode(rule.result.messageIndex),
                                      QFileInfo(rule.file).fileName() + QStringLiteral(": ")
                                          + validationMessage(texts, rule.result)));
    // These images are compiled only for the check and dropped at the end; just the size of bank2
    // goes on to the lint.
    CompiledImages images;
    const FileResult compiled = Compile_Images(conf, images);
    if (!compiled.ok)
        c.errors.append(coded(FindingCode::DoesNotCompile, tx(FleetText::DoesNotCompile, {compiled.error})));
    // Called after a failed compile as well, with that result passed along, which is why its
    // findings can repeat the compile error.
    const Result<QList<LintFinding>> lint =
        lintCompiledConfiguration(conf, at, compiled, images.bank2.size());
    if (!lint.ok)
        c.errors.append(coded(FindingCode::CertificatesUnchecked, lint.error));
    for (const LintFinding &f : sortedFindings(lintVariables(lintVariablesOf(conf)) + lint.value)) {
        // The compile's own failure is already listed above.
        if (!compiled.ok && f.text == compiled.error)
            continue;
        (f.severity == LintSeverity::Serious ? c.errors : c.warnings).append(findingLine(f));
    }
    // Recorded even when errors were found, so the rows' addresses can still be checked against
    // the subnet.
    c.serverAddress = serverAddress(conf.parGen);
    c.network = serverNetwork(conf.parGen);
}

ConfigurationCheck checkConfiguration(const Workspace &base, const TextTable &texts, const QString &name,
                                      const QDateTime &at)
{
    ConfigurationCheck c;
    c.ws = base;
    c.found = openConfiguration(c.ws, name);
    if (!c.found)
        c.errors.append(coded(FindingCode::ConfigurationNotFound,
                              tx(FleetText::ConfigurationNotFound, {elidedInput(name)})));
    else
        checkFiles(c, texts, at);
    return c;
}

} // namespace

QList<RowCheck> preflight(const Workspace &base, const TextTable &texts, const QList<FleetRow> &rows,
                          const PreflightOptions &options)
{
    // Fixed once, so that all configurations are judged at the same moment.
    const QDateTime at = options.at.isValid() ? options.at : QDateTime::currentDateTimeUtc();
    const QString updater = options.updaterPath.isEmpty() ? findUpdater(base) : options.updaterPath;
    const QFileInfo updaterInfo(updater);
    // Looked up once for the fleet, but reported on each row below.
    const bool updaterThere = updaterInfo.isFile() && updaterInfo.isExecutable();
    const QString firmware = findFirmware(base);
    const bool firmwareThere = QFileInfo(firmware).isFile();

    // Each configuration is checked once, however many devices it goes to.
    QHash<QString, ConfigurationCheck> configurations;
    QHash<quint32, QString> alsoOn; // what a later row of an address is told: where it came first
    QList<RowCheck> checks;
    for (const FleetRow &row : rows) {
        // The key is the name exactly as the row spells it, so two spellings are checked
        // separately.
        auto found = configurations.find(row.configuration);
        if (found == configurations.end())
            found = configurations.insert(row.configuration,
                                          checkConfiguration(base, texts, row.configuration, at));
        // This reference holds only until the next insert into the hash, so it must not be kept
        // beyond this round of the loop.
        const ConfigurationCheck &c = *found;
        RowCheck check;
        check.errors = c.errors;
        if (options.strict)
            check.errors += c.warnings;
        else
            check.notes += c.warnings;
        // An address goes three ways: refused with the reason, compared with the earlier rows as a
        // number, or, if it does not parse, left without these checks. A refused one is not
        // remembered in alsoOn.
        quint32 address = 0;
        if (const QString bad = deviceAddressError(row.address, c.network); !bad.isEmpty()) {
            check.errors.append(coded(FindingCode::BadDeviceAddress, bad));
        } else if (parseIpv4(row.address, &address)) {
            // Rows built in the window have no line: their row number stands in.
            const QString here = tx(row.line > 0 ? FleetText::AddressOnLine : FleetText::AddressOnRow,
                                    {QString::number(row.line > 0 ? row.line : checks.size() + 1)});
            if (alsoOn.contains(address))
                check.errors.append(coded(FindingCode::AddressTwice, alsoOn[address]));
            else
                alsoOn.insert(address, here);
            // Only for a configuration without errors. An unset server address compares unequal to
            // any address, so it also leads to a note, the one that names no address.
            if (c.found && c.errors.isEmpty() && c.serverAddress != address)
                check.notes.append(coded(FindingCode::AddressChanges,
                                         c.serverAddress
                                             ? tx(FleetText::AnswersAt, {ipv4Text(*c.serverAddress)})
                                             : tx(FleetText::AnswersAtConfigured)));
        }
        // The text is worked out first, but it counts only if the configuration was found;
        // otherwise the row already has that error.
        if (const QString invalid = updateInputError(c.ws, row.option); c.found && !invalid.isEmpty())
            check.errors.append(coded(FindingCode::BadUpdateInput, invalid));
        // Option 2 sends the configuration alone, so a missing firmware file does not matter to
        // it.
        if (row.option != 2 && !firmwareThere)
            check.errors.append(coded(FindingCode::NoFirmware,
                                      tx(FleetText::NoFirmware, {QDir::toNativeSeparators(firmware)})));
        if (!updaterThere)
            check.errors.append(
                coded(FindingCode::NoUpdater, tx(FleetText::NoUpdater, {QDir::toNativeSeparators(updater)})));
        // Errors outrank notes: a row with both is refused, and only one with neither is ready.
        check.verdict = !check.errors.isEmpty()  ? RowVerdict::Refused
                        : !check.notes.isEmpty() ? RowVerdict::Flagged
                                                 : RowVerdict::Ready;
        checks.append(check);
    }
    return checks;
}

// False for an empty list, as there is no row to refuse.
bool anyRefused(const QList<RowCheck> &checks)
{
    for (const RowCheck &c : checks)
        if (c.verdict == RowVerdict::Refused)
            return true;
    return false;
}

QString verdictText(RowVerdict verdict)
{
    // Picked by the enumerator's position, so the order of RowVerdict and of the texts from 2535
    // on must agree; 2538 already belongs to LineHeader.
    return tx(FleetText::Verdicts + int(verdict));
}

QString preflightTable(const QList<FleetRow> &rows, const QList<RowCheck> &checks)
{
    // The cells come from a file or a window: one line each, escaped, so that they
    // cannot steer the terminal.
    QList<QStringList> lines{{tx(FleetText::LineHeader), tx(FleetText::AddressHeader),
                              tx(FleetText::ConfigurationHeader), tx(FleetText::OptionHeader),
                              tx(FleetText::CheckHeader)}};
    // Stops at the shorter list, so each printed row has a check for the loop further down.
    for (qsizetype i = 0; i < rows.size() && i < checks.size(); ++i)
        lines.append({QString::number(rows[i].line), terminalText(elidedInput(rows[i].address)),
                      terminalText(elidedInput(rows[i].configuration)), QString::number(rows[i].option),
                      verdictText(checks[i].verdict)});
    // The line numbers stand right; the widths follow the longest cell, headers included.
    QList<qsizetype> widths{4, 15, 0, 0};
    // Only four widths for five columns: the verdict comes last and needs no padding. The starting
    // values are minimums, so a second cell of 9 characters is padded to 15 and one of 20 widens
    // its column to 20.
    for (const QStringList &cells : lines)
        for (qsizetype c = 0; c < widths.size(); ++c)
            widths[c] = qMax(widths[c], cells[c].size());
    QString s;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList &cells = lines[i];
        s += cells[0].rightJustified(widths[0]);
        for (qsizetype c = 1; c < cells.size(); ++c)
            s += QStringLiteral("  ") + (c < widths.size() ? cells[c].leftJustified(widths[c]) : cells[c]);
        s += u'\n';
        // lines[0] is the header and has no check; from there on, lines[i] belongs to checks[i -
        // 1].
        if (i == 0)
            continue;
        // Messages are escaped like the cells, because they can quote text from them.
        for (const QString &e : checks[i - 1].errors)
            s += QStringLiteral("      ") + tx(FleetText::Error, {terminalText(e)}) + u'\n';
        for (const QString &n : checks[i - 1].notes)
            s += QStringLiteral("      ") + tx(FleetText::Note, {terminalText(n)}) + u'\n';
    }
    return s;
}

// Reports for a fleet held back by its checks: refused rows carry all their errors joined by "; ",
// the others stay NotRun and say that another row was refused. Notes are left out. A row beyond
// the end of checks stays NotRun without a detail.
QList<DeviceReport> refusalReports(const QList<FleetRow> &rows, const QList<RowCheck> &checks)
{
    QList<DeviceReport> reports = unstartedReports(rows, DeviceOutcome::NotRun);
    for (qsizetype i = 0; i < reports.size() && i < checks.size(); ++i) {
        if (checks[i].verdict != RowVerdict::Refused) {
            reports[i].detail = tx(FleetText::AnotherRefused);
            continue;
        }
        reports[i].outcome = DeviceOutcome::Refused;
        reports[i].detail = checks[i].errors.join(QStringLiteral("; "));
    }
    return reports;
}

#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"

#include <QFileInfo>

int cmdCheck(CliContext &ctx)
{
    ConfigurationFiles files;
    if (const int code = loadConfigurationFiles(ctx, "check", files); code != ExitOk)
        return code;
    // The known-certificate list has no rules: whatever its editor holds is stored.
    const struct
    {
        QString file;
        ValidationResult result;
    } checks[] = {
        {files.ws.ParGenFile, Controllo_Dati(files.parGen)},
        {files.ws.IEC61850VariablesFile, Controllo_dati(files.variables)},
    };
    int code = ExitOk;
    for (const auto &c : checks) {
        if (c.result.ok)
            continue;
        ctx.out << QFileInfo(c.file).fileName() << ": " << terminalText(validationMessage(files.texts, c.result))
                << "\n";
        code = ExitFailed;
    }
    if (code == ExitOk)
        ctx.out << "ok\n";
    return code;
}

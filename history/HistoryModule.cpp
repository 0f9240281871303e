/*
 * Forwards a request to open a history to the function that the libgit2 module exports, found
 * through one loader shared with setHistoryModuleFile.
 */
#include "history/History.h"

#include "base/Module.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"

namespace {

ModuleLoader &module()
{
    static ModuleLoader m(QStringLiteral(HISTORY_MODULE));
    return m;
}

} // namespace

void setHistoryModuleFile(const QString &file)
{
    module().setFile(file);
}

bool HistoryRepository::inThisBuild()
{
    return HISTORY_BUILT;
}

Result<std::shared_ptr<HistoryRepository>> HistoryRepository::open(const QString &path, bool create)
{
    // Checked before the loader is used, so such a build gives this reason and not a module error.
    if (!inThisBuild())
        return Result<std::shared_ptr<HistoryRepository>>::failure(tx(HistoryText::NotInThisBuild));
    const auto open = typedModuleFunction<OpenHistoryFunction>(module().function(OpenHistorySymbol));
    if (!open.ok)
        return Result<std::shared_ptr<HistoryRepository>>::failure(open.error);
    return open.value(path, create, activeTexts());
}

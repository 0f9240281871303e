// The history module's entry point: what the history layer resolves by name when it first
// records or reads (history/History.h).
#include "history/git/GitHistory.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QtGlobal>

#include <type_traits>

extern "C" {

Q_DECL_EXPORT Result<std::shared_ptr<HistoryRepository>> configuratorOpenHistory(const QString &path,
                                                                                 bool create,
                                                                                 const TextTable &texts)
{
    // The module's copy of the text library starts in English, whatever the program shows.
    setActiveTexts(texts);
    return GitHistoryRepository::open(path, create);
}
}

static_assert(std::is_same_v<decltype(&configuratorOpenHistory), OpenHistoryFunction>);

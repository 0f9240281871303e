#include "text/Message.h"

#include "text/TextTable.h"

#include <memory>
#include <mutex>
#include <utility>

namespace {

std::mutex gMutex;

TextTable englishTable()
{
    TextTable t;
    t.Build_Default_Texts();
    return t;
}

const TextTable &english()
{
    static const TextTable table = englishTable();
    return table;
}

// Replaced whole, never changed in place: a reader keeps the table it got.
std::shared_ptr<const TextTable> &active()
{
    static std::shared_ptr<const TextTable> table;
    return table;
}

// Inside an EnglishScope this thread renders English.
thread_local int tEnglishDepth = 0;

std::shared_ptr<const TextTable> currentTable()
{
    if (tEnglishDepth > 0)
        return nullptr;
    std::lock_guard lock(gMutex);
    return active();
}

// The layer below the table renders its messages through this once a language is shown.
QString activeText(int index)
{
    const std::shared_ptr<const TextTable> table = currentTable();
    return table ? table->text(index) : english().text(index);
}

} // namespace

QString tx(int index, const QStringList &args)
{
    return formatText(activeText(index), args);
}

QString tx(const Message &message)
{
    return tx(message.index, message.args);
}

QString txEnglish(int index, const QStringList &args)
{
    return formatText(english().text(index), args);
}

QString txEnglish(const Message &message)
{
    return txEnglish(message.index, message.args);
}

void setActiveTexts(const TextTable &table)
{
    auto copy = std::make_shared<const TextTable>(table);
    std::lock_guard lock(gMutex);
    active() = std::move(copy);
    setBaseTextLookup(&activeText);
}

void resetActiveTexts()
{
    std::lock_guard lock(gMutex);
    active().reset();
    setBaseTextLookup(nullptr);
}

TextTable activeTexts()
{
    const std::shared_ptr<const TextTable> table = currentTable();
    return table ? *table : english();
}

EnglishScope::EnglishScope()
{
    ++tEnglishDepth;
}

EnglishScope::~EnglishScope()
{
    --tEnglishDepth;
}

bool EnglishScope::active()
{
    return tEnglishDepth > 0;
}

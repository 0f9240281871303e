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

std::shared_ptr<const TextTable> currentTable()
{
    std::lock_guard lock(gMutex);
    return active();
}

} // namespace

QString formatText(const QString &pattern, const QStringList &args)
{
    QString out;
    out.reserve(pattern.size());
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= n || !pattern[i + 1].isDigit() || pattern[i + 1] == u'0') {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        int number = pattern[j++].digitValue();
        if (j < n && pattern[j].isDigit() && number * 10 + pattern[j].digitValue() <= args.size())
            number = number * 10 + pattern[j++].digitValue();
        if (number > args.size()) {
            out += c;
            continue;
        }
        out += args[number - 1];
        i = j - 1;
    }
    return out;
}

QString tx(int index, const QStringList &args)
{
    const std::shared_ptr<const TextTable> table = currentTable();
    return formatText(table ? table->text(index) : english().text(index), args);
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
}

void resetActiveTexts()
{
    std::lock_guard lock(gMutex);
    active().reset();
}

TextTable activeTexts()
{
    const std::shared_ptr<const TextTable> table = currentTable();
    return table ? *table : english();
}

/*
 * Holds this layer's English messages and turns an index with arguments into finished text.
 * baseText takes the pattern from the lookup set by setBaseTextLookup, or from kBaseTexts while
 * none is set, and formatText fills in the arguments. The lookup is one atomic pointer for the
 * whole program; a change affects texts made afterwards, not strings already returned.
 */
#include "base/BaseTexts.h"

#include <atomic>
#include <iterator>

// Indices 2000-2079 of the table.
const BaseDefaultText kBaseTexts[] = {
    {2000, "%1: %2"},
    {2001, "nothing prepared to write"},
    {2002, "is not a file name"},
    {2003, "%1; not put back: %2"},
    {2004, "is a symbolic link; the tool reads and writes only plain files and folders"},
    {2005, "is a symbolic link; the tool reads and writes only plain files"},
    {2006, "is not a folder"},
    {2007, "is not a regular file"},
    {2008, "is a symbolic link or not a folder"},
    {2009, "the file has %1 bytes, more than the limit of %2 bytes"},
    {2010, "is a device or pipe that gives more than the limit of %1 bytes"},
    {2011, "the file said it has %1 bytes, then gave more than the limit of %2 bytes (a file that grows "
           "while read, or a device)"},
    {2012, "no temporary folder name is free"},
    {2013, "is a link (reparse point); the tool reads and writes only plain files and folders"},
    {2014, "is a link (reparse point); the tool reads and writes only plain files"},
    {2015, "cannot be opened"},
    {2016, "cannot make a folder for the owner alone: %1"},
    {2017, "cannot make a file for the owner alone: %1"},
    {2018, "error %1"},
    {2020, "line %1, column %2: %3"},
    {2021, "a long attribute value was misplaced"},
    {2022, "elements nested deeper than %1 levels"},
    {2023, "document type declarations (<!DOCTYPE>) are not accepted"},
    {2024, "out of memory"},
    {2030, "the module %1 is not installed (not in %2)"},
    {2031, "%1 or %2"},
    {2032, "the module %1 cannot be loaded: %2"},
    {2033, "has no function %1"},
    {2034, "is of build %1, this program of build %2"},
    {2035, "the module %1 cannot be used: %2 %3"},
    {2036, "(none)"},
    {2040, "%1 is not a numeric IPv4 address"},
    {2041, "%1 is the broadcast address, not a device's"},
    {2042, "%1 is in 0.0.0.0/8 (this network), not a device's address"},
    {2043, "%1 is a multicast address, not a device's"},
    {2044, "%1 is in the reserved 240.0.0.0/4, not a device's address"},
    {2045, "%1 is the network address of the configured subnet %2/%3"},
    {2046, "%1 is the broadcast address of the configured subnet %2/%3"},
    {2050, "syntax error"},
    {2051, "no element found"},
    {2052, "not well-formed (invalid token)"},
    {2053, "unclosed token"},
    {2054, "partial character"},
    {2055, "mismatched tag"},
    {2056, "duplicate attribute"},
    {2057, "junk after document element"},
    {2058, "undefined entity"},
    {2059, "reference to invalid character number"},
    {2060, "XML or text declaration not at start of entity"},
    {2061, "unknown encoding"},
    {2062, "encoding specified in XML declaration is incorrect"},
    {2063, "unclosed CDATA section"},
    {2064, "XML declaration not well-formed"},
};

// Taken from the array, so an added entry is counted; code elsewhere sees the table without its
// length.
const int kBaseTextCount = int(std::size(kBaseTexts));

namespace {

std::atomic<TextLookup> gLookup{nullptr};

// Searches, since the indices have gaps: 2018 is followed by 2020. An index not in the table gives
// an empty string.
QString english(int index)
{
    for (const BaseDefaultText &t : kBaseTexts)
        if (t.index == index)
            return QString::fromUtf8(t.text);
    return QString();
}

} // namespace

QString formatText(const QString &pattern, const QStringList &args)
{
    QString out;
    out.reserve(pattern.size());
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        // A percent sign stays as text at the end of the pattern, before a non-digit and before 0.
        if (c != u'%' || i + 1 >= n || !pattern[i + 1].isDigit() || pattern[i + 1] == u'0') {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        // A second digit counts when that many arguments exist: "%12" with 12 arguments takes the
        // twelfth, with 3 it takes the first and leaves the 2 as text.
        int number = pattern[j++].digitValue();
        if (j < n && pattern[j].isDigit() && number * 10 + pattern[j].digitValue() <= args.size())
            number = number * 10 + pattern[j++].digitValue();
        // Without such an argument the sign is kept and the digits follow as plain text in the
        // next rounds, so "%3" with two arguments stays "%3".
        if (number > args.size()) {
            out += c;
            continue;
        }
        out += args[number - 1];
        // The loop's ++i then lands on the character after the placeholder; the inserted argument
        // is not scanned.
        i = j - 1;
    }
    return out;
}

QString baseText(int index, const QStringList &args)
{
    // Loaded once, so the test and the call use the same pointer while another thread sets a new
    // one.
    const TextLookup lookup = gLookup.load();
    return formatText(lookup ? lookup(index) : english(index), args);
}

QString placedText(const QString &place, const QString &what)
{
    return baseText(BaseText::Placed, {place, what});
}

void setBaseTextLookup(TextLookup lookup)
{
    gLookup.store(lookup);
}

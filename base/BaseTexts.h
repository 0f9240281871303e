#pragma once

#include <QString>
#include <QStringList>

// The text table is built above this layer, so the English of this layer's messages is kept
// here, by the table's index: the table takes these entries in with its own defaults, and
// once a language is shown it renders them through the lookup it sets.
struct BaseDefaultText
{
    int index;
    const char *text; // UTF-8
};

extern const BaseDefaultText kBaseTexts[];
extern const int kBaseTextCount;

// Their indices.
namespace BaseText {
enum : int {
    Placed = 2000,
    NothingPrepared = 2001,
    NotAFileName = 2002,
    NotPutBack = 2003,
    LinkRefused = 2004,
    LinkRefusedFile = 2005,
    NotAFolder = 2006,
    NotARegularFile = 2007,
    LinkOrNotFolder = 2008,
    TooLarge = 2009,
    DeviceTooLarge = 2010,
    GrewTooLarge = 2011,
    NoTemporaryName = 2012,
    ReparseRefused = 2013,
    ReparseRefusedFile = 2014,
    CannotOpen = 2015,
    NoOwnerFolder = 2016,
    NoOwnerFile = 2017,
    SystemError = 2018,
    XmlPlace = 2020,
    LongValueMisplaced = 2021,
    NestedTooDeep = 2022,
    DoctypeRefused = 2023,
    OutOfMemory = 2024,
    ModuleNotInstalled = 2030,
    Or = 2031,
    ModuleNotLoaded = 2032,
    NoFunction = 2033,
    OtherBuild = 2034,
    ModuleUnusable = 2035,
    NoBuild = 2036,
    NotIpv4 = 2040,
    BroadcastAddress = 2041,
    ThisNetwork = 2042,
    Multicast = 2043,
    Reserved = 2044,
    SubnetNetwork = 2045,
    SubnetBroadcast = 2046,
    XmlSyntax = 2050,
    XmlNoElements = 2051,
    XmlInvalidToken = 2052,
    XmlUnclosedToken = 2053,
    XmlPartialChar = 2054,
    XmlTagMismatch = 2055,
    XmlDuplicateAttribute = 2056,
    XmlJunkAfterDocument = 2057,
    XmlUndefinedEntity = 2058,
    XmlBadCharRef = 2059,
    XmlMisplacedPi = 2060,
    XmlUnknownEncoding = 2061,
    XmlIncorrectEncoding = 2062,
    XmlUnclosedCdata = 2063,
    XmlDeclaration = 2064,
};
} // namespace BaseText

// Replaces %1 to %99 in one pass, so an argument that itself holds "%1" (a name, a path)
// stays as it is and a language may put the placeholders in any order.
QString formatText(const QString &pattern, const QStringList &args);

// Entry index of this layer in the language shown, its placeholders filled.
QString baseText(int index, const QStringList &args = {});
// "place: what is wrong there", as every file error of this layer says it.
QString placedText(const QString &place, const QString &what);

// The language shown, or nullptr for the English kept here.
using TextLookup = QString (*)(int index);
void setBaseTextLookup(TextLookup lookup);

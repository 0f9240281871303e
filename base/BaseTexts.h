#pragma once

#include <QString>
#include <QStringList>

// The text table is built above this layer, so the English of this layer's messages is kept
// here, by the table's index: the table takes these entries in with its own defaults, and
// once a language is shown it renders them through the lookup it sets.
struct BaseText
{
    int index;
    const char *text; // UTF-8
};

extern const BaseText kBaseTexts[];
extern const int kBaseTextCount;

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

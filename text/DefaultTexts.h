#pragma once

// The English texts built into the tool, by TextTable index. Indices not listed
// hold the one-blank placeholder.
struct DefaultText
{
    int index;
    const char *text; // UTF-8
};

extern const DefaultText kDefaultTexts[];
extern const int kDefaultTextCount;

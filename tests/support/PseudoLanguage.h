#pragma once

#include <QString>

class TextTable;

// A language that looks translated and is 30 % longer: every text of the
// built-in table between markers, padded, so that a window shows at once which
// texts do not come from the table and which do not fit their place.
inline constexpr QChar kPseudoOpen = QChar(0x27E6); // ⟦
inline constexpr QChar kPseudoClose = QChar(0x27E7); // ⟧
QString pseudoText(const QString &english);
// The whole table as a language file, as `texts` prints one.
QString pseudoLanguageFile();
// A language file, as `texts` prints one (its BOM removed), in the pseudo language.
QString pseudoLanguageFile(const QString &languageFile);
// Rebuilds the table in the pseudo language.
void loadPseudoLanguage(TextTable &table);
// Whether text is one text of the pseudo language as a whole, whatever it holds.
bool isPseudoText(const QString &text);
// Shows the pseudo language: tx and the logic's messages render in it (resetActiveTexts ends it).
void showPseudoLanguage();

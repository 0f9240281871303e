/*
 * Turns the built-in texts into a pseudo language by way of the language file format: the table
 * prints its file, the texts in it are marked and padded, and a table reads the result back.
 * showPseudoLanguage then makes such a table the active one.
 */
#include "PseudoLanguage.h"

#include "text/Message.h"
#include "text/TextTable.h"

#include <cmath>

QString pseudoText(const QString &english)
{
    // Rounded up, so that a short text grows too: 4 characters get 2 tildes, which makes 8 with
    // the markers.
    const auto padding = qsizetype(std::ceil(english.size() * 0.3));
    return kPseudoOpen + english + QString(padding, u'~') + kPseudoClose;
}

QString pseudoLanguageFile()
{
    TextTable english;
    english.Build_Default_Texts();
    // mid(3) drops the three bytes of the UTF-8 byte-order mark, which would otherwise stand in
    // front of the first line.
    return pseudoLanguageFile(QString::fromUtf8(languageFileBytes(english).mid(3)));
}

QString pseudoLanguageFile(const QString &file)
{
    // Each line holds one text between pilcrows; the placeholders of unused indices stay as they are.
    const QChar pilcrow(0x00B6);
    QString out;
    for (const QString &line : file.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype open = line.indexOf(pilcrow);
        const QString text = line.mid(open + 1, line.lastIndexOf(pilcrow) - open - 1);
        out += text.trimmed().isEmpty() ? line : line.left(open + 1) + pseudoText(text) + pilcrow;
        out += QStringLiteral("\r\n");
    }
    return out;
}

void loadPseudoLanguage(TextTable &table)
{
    table.Build_Default_Texts();
    table.applyLanguageText(pseudoLanguageFile());
}

bool isPseudoText(const QString &text)
{
    return text.startsWith(kPseudoOpen) && text.endsWith(kPseudoClose);
}

void showPseudoLanguage()
{
    TextTable pseudo;
    loadPseudoLanguage(pseudo);
    setActiveTexts(pseudo);
}

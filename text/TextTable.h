#pragma once

#include <QString>
#include <QStringList>

// Every text the user sees, by fixed index. Built from the English defaults,
// then replaced entry by entry from a language file.
class TextTable
{
public:
    static constexpr int Size = 4100;
    // Larger language files are not read: a whole table is well under a megabyte.
    static constexpr qint64 MaxLanguageFileSize = 16 * 1024 * 1024;

    void Build_Default_Texts();
    // Applies the lines of a language file; the file is read whole first.
    void Load_Lang_File(const QString &path);
    // Applies language-file text already read into memory.
    void applyLanguageText(const QString &text);

    // Entry i; an empty text for an index outside the table.
    QString text(int index) const;
    QString operator[](int index) const { return text(index); }
    int count() const { return m_texts.size(); }

private:
    void applyLanguageLine(QStringView line);

    QStringList m_texts;
    int m_size = 0;
};

// Rebuilds the table for languageName from languageDir; falls back to English
// (and sets languageName to "English") when that language's file is missing.
void Load_Language(TextTable &table, const QString &languageDir, QString &languageName);
// The same over several folders: the first that holds a language's file wins,
// for the chosen language and for English alike.
void Load_Language(TextTable &table, const QStringList &languageDirs, QString &languageName);

QString languageFilePath(const QString &languageDir, const QString &languageName);

// Decodes a language file's bytes: BOM for UTF-8 / UTF-16, else the 8-bit code page.
QString decodeLanguageBytes(const QByteArray &bytes);

// The table as a complete language file (UTF-8 with a BOM), every index quoted.
QByteArray languageFileBytes(const TextTable &table);

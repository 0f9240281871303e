#include "text/TextTable.h"

#include "base/BaseTexts.h"
#include "base/FileWrite.h"
#include "base/TextRules.h"
#include "text/DefaultTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Encloses a value in a language file. Trimming happens before the marks are removed, so blanks
// between them survive.
const QChar kPilcrow(0x00B6);

// Decimal digits with an optional sign; anything else gives -1.
int parseIndex(QStringView field)
{
    // An empty field or a number too large for int also clears ok and gives -1. A negative number
    // comes back as it is, and the caller's range check rejects it.
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    return ok ? value : -1;
}

// Calls f for each line, without copying: a large file costs little more than its text.
template<typename F>
void forEachLine(QStringView text, F f)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        f(text.mid(start, i - start));
        // A CR followed by LF is one line end, while a lone CR or LF also ends a line. "a\r\nb"
        // gives "a" and "b", the latter from the check after the loop.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        f(text.mid(start));
}

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; its five undefined
// bytes keep their own code points, as Windows maps them.
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (const char b : bytes) {
        // char may be signed; without this cast bytes from 0x80 up could be negative, miss the
        // range test and become wrong code points.
        const auto c = static_cast<unsigned char>(b);
        *d++ = QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
    }
    return out;
}

} // namespace

void TextTable::Build_Default_Texts()
{
    m_texts.clear();
    m_texts.reserve(Size);
    for (int i = 0; i < Size; ++i)
        m_texts.append(QStringLiteral(" "));
    for (int i = 0; i < kDefaultTextCount; ++i)
        m_texts[kDefaultTexts[i].index] = QString::fromUtf8(kDefaultTexts[i].text);
    for (int i = 0; i < kBaseTextCount; ++i)
        m_texts[kBaseTexts[i].index] = QString::fromUtf8(kBaseTexts[i].text);
    m_size = m_texts.size();
}

QString TextTable::text(int index) const
{
    if (index < 0 || index >= m_texts.size())
        return QString();
    return m_texts[index];
}

void TextTable::Load_Lang_File(const QString &path)
{
    // A file that cannot be read, a link or an oversized one is skipped like a missing one.
    const Result<QByteArray> read = readFileBounded(path, MaxLanguageFileSize);
    if (!read.ok)
        return;
    applyLanguageText(decodeLanguageBytes(read.value));
}

void TextTable::applyLanguageText(const QString &whole)
{
    // The text ends at the first zero character; anything after it is ignored.
    const qsizetype nul = whole.indexOf(QChar(0));
    const QStringView text = QStringView(whole).left(nul < 0 ? whole.size() : nul);
    forEachLine(text, [this](QStringView raw) { applyLanguageLine(raw); });
}

void TextTable::applyLanguageLine(QStringView raw)
{
    const QStringView line = trimLow(raw);
    if (!line.startsWith(QLatin1String("STR")))
        return;
    // In "STR0012 = x" the '=' is at position 8, so p is 9 and the field is the 4 characters from
    // position 3, "0012". The count leaves out the character just before '=', where
    // languageFileBytes puts a blank. Without any '=' the field is empty and the line is dropped
    // at the index check.
    const qsizetype p = line.indexOf(u'=') + 1; // counted from 1, 0 when absent
    const qsizetype fieldLength = p - 5;
    const QStringView field = fieldLength > 0 ? line.mid(3, fieldLength) : QStringView();
    const int index = parseIndex(trimLow(field));
    if (index < 0 || index >= m_size)
        return;
    QStringView value = trimLow(line.mid(p));
    // The comment is cut before the marks are looked at, so "/#/" ends the value even between
    // them.
    const qsizetype comment = value.indexOf(QLatin1String("/#/"));
    if (comment >= 0)
        value = trimLow(value.left(comment));
    // An empty value keeps the text already in the table. To set an empty text, a file writes two
    // marks with nothing between them, which passes this test.
    if (value.isEmpty())
        return;
    if (value.startsWith(kPilcrow))
        value = value.mid(1);
    const qsizetype mark = value.indexOf(kPilcrow);
    if (mark >= 0)
        value.truncate(mark);
    // Makes a copy, as the view points into text that the table does not own.
    m_texts[index] = value.toString();
}

QString languageFilePath(const QString &languageDir, const QString &languageName)
{
    return QDir(languageDir).filePath(languageName + QStringLiteral(".lng"));
}

void Load_Language(TextTable &table, const QString &languageDir, QString &languageName)
{
    Load_Language(table, QStringList{languageDir}, languageName);
}

namespace {

QString firstLanguageFile(const QStringList &dirs, const QString &languageName)
{
    for (const QString &dir : dirs) {
        const QString path = languageFilePath(dir, languageName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

void Load_Language(TextTable &table, const QStringList &languageDirs, QString &languageName)
{
    table.Build_Default_Texts();
    // The name comes from the settings file: one with path parts would read outside LANGUAGE.
    const bool plainName = !languageName.contains(u'/') && !languageName.contains(u'\\');
    // A name with path parts gives an empty result here and so takes the same way to English as a
    // missing file.
    const QString chosen = plainName ? firstLanguageFile(languageDirs, languageName) : QString();
    if (!chosen.isEmpty()) {
        table.Load_Lang_File(chosen);
        return;
    }
    // Written back to the caller, so its language name matches what is shown. If the English file
    // is missing too, the built-in texts stand.
    languageName = QStringLiteral("English");
    const QString english = firstLanguageFile(languageDirs, languageName);
    if (!english.isEmpty())
        table.Load_Lang_File(english);
}

QString decodeLanguageBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(bytes.mid(2));
    }
    // No BOM: the 8-bit code page the translators' files are made in.
    return fromWindows1252(bytes);
}

QByteArray languageFileBytes(const TextTable &table)
{
    // Each line has the form applyLanguageLine reads: index 12 becomes STR0012, then a blank, '='
    // and the text between marks. The marks keep the one-blank placeholder from being trimmed
    // away.
    QString out;
    for (int i = 0; i < table.count(); ++i)
        out += QStringLiteral("STR%1 = ").arg(i, 4, 10, QChar(u'0')) + kPilcrow + table.text(i) + kPilcrow
               + QStringLiteral("\r\n");
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

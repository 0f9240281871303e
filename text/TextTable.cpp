#include "text/TextTable.h"

#include "text/DefaultTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QChar kPilcrow(0x00B6);

bool isTrimmable(QChar c)
{
    return c.unicode() <= 32;
}

QString trimLow(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isTrimmable(s[begin]))
        ++begin;
    while (end > begin && isTrimmable(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// Decimal digits with an optional sign; anything else gives -1.
int parseIndex(const QString &field)
{
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    return ok ? value : -1;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    applyLanguageText(decodeLanguageBytes(file.readAll()));
}

void TextTable::applyLanguageText(const QString &whole)
{
    const qsizetype nul = whole.indexOf(QChar(0));
    const QString text = nul < 0 ? whole : whole.left(nul);
    for (const QString &raw : splitLines(text)) {
        const QString line = trimLow(raw);
        if (!line.startsWith(QLatin1String("STR")))
            continue;
        const qsizetype p = line.indexOf(u'=') + 1; // counted from 1, 0 when absent
        const qsizetype fieldLength = p - 5;
        const QString field = fieldLength > 0 ? line.mid(3, fieldLength) : QString();
        const int index = parseIndex(trimLow(field));
        if (index < 0 || index >= m_size)
            continue;
        QString value = trimLow(line.mid(p));
        if (value.isEmpty())
            continue;
        const qsizetype comment = value.indexOf(QLatin1String("/#/"));
        if (comment >= 0) {
            value = trimLow(value.left(comment));
            if (value.isEmpty())
                continue;
        }
        if (value.startsWith(kPilcrow))
            value.remove(0, 1);
        const qsizetype mark = value.indexOf(kPilcrow);
        if (mark >= 0)
            value.truncate(mark);
        m_texts[index] = value;
    }
}

QString languageFilePath(const QString &languageDir, const QString &languageName)
{
    return QDir(languageDir).filePath(languageName + QStringLiteral(".lng"));
}

void Load_Language(TextTable &table, const QString &languageDir, QString &languageName)
{
    table.Build_Default_Texts();
    // The name comes from the settings file: one with path parts would read outside LANGUAGE.
    const bool plainName = !languageName.contains(u'/') && !languageName.contains(u'\\');
    const QString chosen = languageFilePath(languageDir, languageName);
    if (plainName && QFileInfo(chosen).isFile()) {
        table.Load_Lang_File(chosen);
        return;
    }
    languageName = QStringLiteral("English");
    const QString english = languageFilePath(languageDir, languageName);
    if (QFileInfo(english).isFile())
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
    // No BOM: one character per byte, as the 8-bit code page of the files' origin.
    return QString::fromLatin1(bytes);
}

QByteArray languageFileBytes(const TextTable &table)
{
    QString out;
    for (int i = 0; i < table.count(); ++i)
        out += QStringLiteral("STR%1 = ").arg(i, 4, 10, QChar(u'0')) + kPilcrow + table.text(i)
               + kPilcrow + QStringLiteral("\r\n");
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

/*
 * Each .lng file in the shipped folder becomes one test row, checked against the built-in English
 * texts in both directions. The raw file tells which indices it translates, while a table loaded
 * from it gives the texts to compare. Every default index must be translated with matching
 * placeholders and accelerator, and no translated index may be unknown to the defaults.
 */
#include "base/BaseTexts.h"
#include "text/DefaultTexts.h"
#include "text/TextTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The indices a language file gives a text of its own.
QSet<int> indicesIn(const QString &fileText)
{
    QSet<int> indices;
    // A line counts only with exactly four digits and one blank on each side of the equals sign;
    // "STR12 = x" is not found.
    static const QRegularExpression line(QStringLiteral("^STR(\\d{4}) = "),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(fileText); it.hasNext();)
        indices.insert(it.next().captured(1).toInt());
    return indices;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("%\\d+"));
    QStringList found;
    for (auto it = number.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    // Sorting lets a translation reorder its placeholders: "%2 before %1" matches "%1 of %2".
    // Repeats stay in the list, so "%1%1" does not match "%1".
    found.sort();
    return found;
}

} // namespace

// Every language the packages ship keeps up with the table: a text added to the table
// without its translation fails here, as does a composed text whose placeholders differ.
class TestShippedLanguages : public QObject
{
    Q_OBJECT
private slots:
    void complete_data();
    void complete();
};

void TestShippedLanguages::complete_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(SHIPPED_LANGUAGE_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files);
    // A wrong or empty folder would otherwise leave no rows and nothing checked.
    QVERIFY(files.contains(QStringLiteral("German.lng")));
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestShippedLanguages::complete()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString fileText = decodeLanguageBytes(file.readAll());
    const QSet<int> translated = indicesIn(fileText);
    TextTable english;
    english.Build_Default_Texts();
    // Starting from the English table means an untranslated index silently reads as English, which
    // is why the raw file's indices are checked as well.
    TextTable language = english;
    language.applyLanguageText(fileText);

    // The table's own defaults and those the layer below it keeps.
    QList<int> indices;
    for (int i = 0; i < kDefaultTextCount; ++i)
        indices.append(kDefaultTexts[i].index);
    for (int i = 0; i < kBaseTextCount; ++i)
        indices.append(kBaseTexts[i].index);
    QSet<int> used;
    for (const int index : std::as_const(indices)) {
        used.insert(index);
        QVERIFY2(translated.contains(index), qPrintable(QStringLiteral("no text for %1").arg(index)));
        const QString en = english.text(index), other = language.text(index);
        QVERIFY2(!other.trimmed().isEmpty(), qPrintable(QStringLiteral("blank text for %1").arg(index)));
        QVERIFY2(placeholders(en) == placeholders(other),
                 qPrintable(QStringLiteral("placeholders of %1: %2").arg(index).arg(other)));
        // Only the presence of the accelerator mark is compared, since its letter may differ
        // between languages.
        QVERIFY2(en.contains(u'&') == other.contains(u'&'),
                 qPrintable(QStringLiteral("accelerator of %1: %2").arg(index).arg(other)));
    }
    for (const int index : translated)
        QVERIFY2(used.contains(index),
                 qPrintable(QStringLiteral("%1 is not a text of the table").arg(index)));
}

QTEST_GUILESS_MAIN(TestShippedLanguages)
#include "tst_shipped_languages.moc"

/*
 * Holds the XML reader and writer to two standards: what XmlDocument writes must read back
 * unchanged, and what it reads must match Expat's verdict, error place and text. Table-driven
 * tests come as a pair, where a _data slot fills the rows and the slot of the same name loads and
 * compares each one. Attribute values of several hundred bytes get tests of their own, because
 * they have a separate reading path that must not differ from Expat's. The file tests use a fresh
 * TempWorkspace each and cover the size limit, links, pipes, permissions and write errors.
 */
#include "PlatformFiles.h"
#include "TestSupport.h"
#include "base/FileWrite.h"
#include "base/TextRules.h"
#include "base/Xml.h"
#include "base/XmlLongValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

namespace {

// ok, with the reason (when wanted) in error, so a failed check prints it.
bool outcome(const Result<> &r, QString *error)
{
    // A null error is allowed and drops the message. On success the string is overwritten too, so
    // one QString can serve several calls in a test without showing an earlier message.
    if (error)
        *error = r.error;
    return r.ok;
}

} // namespace

// Qt Test runs the private slots in the order declared. Those ending in _data are not tests: each
// fills the table for the slot it is named after, which then runs once per row. Renaming a slot
// means renaming its _data partner too, or QFETCH finds no data.
class TestXml : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void documentShape();
    void missingVersusEmpty();
    void readsForeignForms_data();
    void readsForeignForms();
    void parseErrorSaysWhere();
    void refusesNotWellFormed_data();
    void refusesNotWellFormed();
    void encodings_data();
    void encodings();
    void keepsFeffInside_data();
    void keepsFeffInside();
    void longValuesReadAsExpatReadsThem_data();
    void longValuesReadAsExpatReadsThem();
    void longValuesOutsideTagsStay();
    void refusedWithLongValues_data();
    void refusedWithLongValues();
    void randomDocumentsReadAsExpatReadsThem();
    void outputAlwaysReadsBack();
    void refusesOversizedFile();
    void refusesLinksAndSpecialFiles();
    void ownerOnlyPermissions();
    void writeErrorSaysWhy();
};

// An XML reader turns raw CR LF and lone CR into LF, and raw tabs and line breaks in an attribute
// into blanks. Such rows come back intact only if the writer puts these characters out as
// references. The specials row holds the five characters &amp; literally, so an ampersand left
// unescaped would come back as a single &.
void TestXml::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("CR LF") << "line1\r\nline2\r\n";
    QTest::newRow("lone CR") << "a\rb";
    QTest::newRow("tabs") << "\ta\t";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Größe – 温度 😀");
    QTest::newRow("specials") << "<&>\"' ]]> &amp;";
    QTest::newRow("newlines around") << "\n x \n";
}

void TestXml::roundTrip()
{
    QFETCH(QString, text);
    XmlDocument doc;
    XmlElement root = doc.createRoot("Root");
    // The same text goes in as element text and as an attribute value, because XML treats line
    // breaks differently in the two places.
    root.addTextChild("leaf", text);
    root.addChild("row").setAttribute("Value", text);
    doc.addComment("SW_VERSION = 1.003");
    TempWorkspace ws;
    QString error;
    QVERIFY2(outcome(doc.saveFile(ws.filePath("a.xml")), &error), qPrintable(error));

    XmlDocument back;
    QVERIFY2(outcome(back.loadFile(ws.filePath("a.xml")), &error), qPrintable(error));
    QCOMPARE(back.root().childText("leaf").value(), text);
    QCOMPARE(back.root().child("row").attribute("Value").value(), text);
}

void TestXml::documentShape()
{
    XmlDocument doc;
    XmlElement root = doc.createRoot("Par_Gen");
    root.addTextChild("A", "1");
    root.addTextChild("B", "");
    doc.addComment("SW_VERSION = 1.003");
    // An element with empty text takes the short form <B/>, and nothing is put between elements.
    // The comment follows the root on a line of its own, and both lines end in CR LF.
    QCOMPARE(doc.toBytes(), QByteArray("<Par_Gen><A>1</A><B/></Par_Gen>\r\n<!--SW_VERSION = 1.003-->\r\n"));
}

void TestXml::missingVersusEmpty()
{
    XmlDocument doc;
    QVERIFY(outcome(doc.loadBytes("<r><e/><row a=\"\"/></r>"), nullptr));
    // QString() compares equal to an empty string, so the four lines tell an optional that holds a
    // value from one that holds none: <e/> gives an empty text, an absent tag gives nullopt, and
    // attributes follow the same rule.
    QCOMPARE(doc.root().childText("e"), std::optional<QString>(QString()));
    QCOMPARE(doc.root().childText("missing"), std::nullopt);
    QCOMPARE(doc.root().child("row").attribute("a"), std::optional<QString>(QString()));
    QCOMPARE(doc.root().child("row").attribute("b"), std::nullopt);
}

void TestXml::readsForeignForms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray body = "<Other><x>v\xC3\xA4</x></Other>";
    QTest::newRow("declaration") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body;
    QTest::newRow("comment first") << "<!-- c -->" + body;
    QTest::newRow("utf8 bom") << "\xEF\xBB\xBF" + body;
    // UTF-16 little endian: the mark, then each code unit with its low byte first, so ä (U+00E4)
    // becomes E4 00.
    QByteArray le("\xFF\xFE");
    for (QChar c : QString::fromUtf8(body))
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QTest::newRow("utf16 le") << le;
    QTest::newRow("indented") << QByteArray("<Other>\n  <x>v\xC3\xA4</x>\n</Other>");
}

void TestXml::readsForeignForms()
{
    QFETCH(QByteArray, bytes);
    XmlDocument doc;
    QString error;
    QVERIFY2(outcome(doc.loadBytes(bytes), &error), qPrintable(error));
    QCOMPARE(doc.root().name(), QStringLiteral("Other"));
    QCOMPARE(doc.root().childText("x").value(), QString::fromUtf8("v\xC3\xA4"));
}

void TestXml::parseErrorSaysWhere()
{
    TempWorkspace ws;
    ws.write("bad.xml", "<a>\n<b></a>");
    XmlDocument doc;
    QString error;
    QVERIFY(!outcome(doc.loadFile(ws.filePath("bad.xml")), &error));
    QVERIFY2(error.contains("bad.xml") && error.contains("line 2"), qPrintable(error));
    QVERIFY(doc.root().isNull());
    // Empty input has no root element and is refused, not read as an empty document.
    QVERIFY(!outcome(doc.loadBytes(""), &error));
}

void TestXml::refusesNotWellFormed_data()
{
    // Columns count from 1 and mark where the parser stopped, which may lie behind the culprit. In
    // <a>x & y</a> the ampersand is column 6, but only the blank after it, column 7, shows that no
    // entity name follows. Rows that give just the line leave the column open.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("where"); // expected start of the message
    QTest::newRow("undefined entity") << QByteArray("<a>&nbsp;</a>") << "line 1, column 4";
    QTest::newRow("bare ampersand") << QByteArray("<a>x & y</a>") << "line 1, column 7";
    QTest::newRow("second root") << QByteArray("<a/>\n<b/>") << "line 2, column 1";
    QTest::newRow("text after root") << QByteArray("<a/>x") << "line 1, column 5";
    QTest::newRow("duplicate attribute") << QByteArray("<a x='1' x='2'/>") << "line 1";
    QTest::newRow("< in attribute") << QByteArray("<a x='<'/>") << "line 1";
    QTest::newRow("reference to a control") << QByteArray("<a>&#1;</a>") << "line 1";
    QTest::newRow("reference to U+FFFE") << QByteArray("<a>&#xFFFE;</a>") << "line 1";
    QTest::newRow("raw control") << QByteArray("<a>\x1b</a>") << "line 1, column 4";
    QTest::newRow("latin-1 bytes as UTF-8") << QByteArray("<a>\nGer\xE4t</a>") << "line 2, column 4";
    QTest::newRow("unclosed") << QByteArray("<a><b>") << "line 1";
    // The expected place is the opening bracket or the closing >, whichever comes first: column 13
    // here, column 33 in the SYSTEM form. The document is thus refused before the entity is even
    // declared.
    QTest::newRow("internal subset") << QByteArray("<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>")
                                     << "line 1, column 13: document type";
    QTest::newRow("external entity") << QByteArray("<!DOCTYPE a SYSTEM '/etc/passwd'><a/>")
                                     << "line 1, column 33: document type";
    // The tags match, so only the depth can be the reason for the refusal.
    QTest::newRow("nested 100 deep") << QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100)
                                     << "line 1";
}

// Nothing of a refused document is kept: the caller sees no root at all.
void TestXml::refusesNotWellFormed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, where);
    XmlDocument doc;
    // A good document is loaded first, so that the null root at the end proves that a failed load
    // also drops the tree from before it.
    QVERIFY(outcome(doc.loadBytes("<kept/>"), nullptr));
    QString error;
    QVERIFY(!outcome(doc.loadBytes(bytes), &error));
    QVERIFY2(error.startsWith(where), qPrintable(error));
    QVERIFY(doc.root().isNull());
}

void TestXml::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("<a>Ger\u00E4t</a>");
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Each code unit goes out in both byte orders: ä is E4 00 in the little-endian copy and 00 E4
    // in the big-endian one.
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-8") << text.toUtf8();
    QTest::newRow("utf-8 with bom") << "\xEF\xBB\xBF" + text.toUtf8();
    QTest::newRow("utf-16 le") << le;
    QTest::newRow("utf-16 be") << be;
    // toLatin1 gives ä as the single byte E4, which is not valid UTF-8 before a t, so this row
    // passes only if the declared encoding is honoured. A reference names a Unicode code point
    // whatever the encoding, so &#228; in the next row is ä even in US-ASCII.
    QTest::newRow("iso-8859-1 declared") << "<?xml version='1.0' encoding='ISO-8859-1'?>" + text.toLatin1();
    QTest::newRow("us-ascii with a reference")
        << QByteArray("<?xml version='1.0' encoding='US-ASCII'?><a>Ger&#228;t</a>");
}

void TestXml::encodings()
{
    QFETCH(QByteArray, bytes);
    XmlDocument doc;
    QString error;
    QVERIFY2(outcome(doc.loadBytes(bytes), &error), qPrintable(error));
    QCOMPARE(doc.root().text(), QStringLiteral("Ger\u00E4t"));
}

// Only the file's first bytes can be a byte-order mark; U+FEFF anywhere inside is
// text. Expat hands text over in pieces, split where these rows put the U+FEFF.
void TestXml::keepsFeffInside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attribute");
    // Builds the input; the two strings behind it in each row are what must come out, with
    // references decoded and line breaks normalised.
    const auto doc = [](const QString &text, const QString &attribute) {
        return ("<r><t a=\"" + attribute + "\">" + text + "</t></r>").toUtf8();
    };
    QTest::newRow("start of a text and an attribute")
        << doc(u"\uFEFFY"_qs, u"\uFEFFY"_qs) << u"\uFEFFY"_qs << u"\uFEFFY"_qs;
    QTest::newRow("nothing else") << doc(u"\uFEFF"_qs, u"\uFEFF"_qs) << u"\uFEFF"_qs << u"\uFEFF"_qs;
    QTest::newRow("two of them") << doc(u"\uFEFF\uFEFF"_qs, u"\uFEFF\uFEFF"_qs) << u"\uFEFF\uFEFF"_qs
                                 << u"\uFEFF\uFEFF"_qs;
    // A raw line break stays LF in text but becomes a blank in an attribute.
    QTest::newRow("after a line break")
        << doc(u"a\n\uFEFFb"_qs, u"a\n\uFEFFb"_qs) << u"a\n\uFEFFb"_qs << u"a \uFEFFb"_qs;
    // Raw CR LF in the text is read as LF alone. The attribute spells it as references, which are
    // not normalised, and keeps both characters.
    QTest::newRow("after CR LF") << doc(u"a\r\n\uFEFFb"_qs, u"a&#13;&#10;\uFEFFb"_qs) << u"a\n\uFEFFb"_qs
                                 << u"a\r\n\uFEFFb"_qs;
    QTest::newRow("after a character reference")
        << doc(u"&#13;\uFEFFb"_qs, u"&#9;\uFEFFb"_qs) << u"\r\uFEFFb"_qs << u"\t\uFEFFb"_qs;
    QTest::newRow("after an entity") << doc(u"&amp;\uFEFF"_qs, u"&quot;\uFEFF"_qs) << u"&\uFEFF"_qs
                                     << u"\"\uFEFF"_qs;
    QTest::newRow("behind the file's own mark")
        << "\xEF\xBB\xBF" + doc(u"\uFEFFY"_qs, u"\uFEFFY"_qs) << u"\uFEFFY"_qs << u"\uFEFFY"_qs;
    QByteArray le("\xFF\xFE");
    for (QChar c : QString::fromUtf8(doc(u"a\n\uFEFFb"_qs, u"\uFEFFY"_qs)))
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QTest::newRow("utf-16") << le << u"a\n\uFEFFb"_qs << u"\uFEFFY"_qs;
}

void TestXml::keepsFeffInside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, attribute);
    XmlDocument doc;
    QString error;
    QVERIFY2(outcome(doc.loadBytes(bytes), &error), qPrintable(error));
    QCOMPARE(doc.root().childText("t").value(), text);
    QCOMPARE(doc.root().child("t").attribute("a").value(), attribute);
    // Saved again, the file reads back the same.
    XmlDocument back;
    // The byte comparison at the end shows that writing is stable: a document read from its own
    // output is written the same again.
    QVERIFY2(outcome(back.loadBytes(doc.toBytes()), &error), qPrintable(error));
    QCOMPARE(back.root().childText("t").value(), text);
    QCOMPARE(back.root().child("t").attribute("a").value(), attribute);
    QCOMPARE(back.toBytes(), doc.toBytes());
}

// Long attribute values (certificates) are read by a path of their own: a value made of
// one piece many times over must read as that piece, read alone by Expat, as many times.
void TestXml::longValuesReadAsExpatReadsThem_data()
{
    // The last four rows hold forms that Expat refuses. Raw UTF-8 is accepted but still left to
    // Expat, so a false ownPath does not by itself mean a refused document.
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<char>("quote");
    QTest::addColumn<bool>("ownPath"); // the form is read without Expat's help
    QTest::newRow("plain") << QByteArray("MIIB+/=x0") << '"' << true;
    QTest::newRow("line break references") << QByteArray("ab&#13;&#10;") << '"' << true;
    QTest::newRow("hex references") << QByteArray("&#x9;&#xD;&#xa;&#x00041;") << '"' << true;
    QTest::newRow("raw blanks") << QByteArray("a\tb\nc\r\nd\re ") << '"' << true;
    QTest::newRow("entities") << QByteArray("&lt;&gt;&amp;&quot;&apos;>") << '"' << true;
    QTest::newRow("other quote inside") << QByteArray("say \"hi\"") << '\'' << true;
    QTest::newRow("references above ASCII") << QByteArray("&#228;&#x20AC;&#x1F600;&#0065;") << '"' << true;
    QTest::newRow("U+FEFF first") << QByteArray("&#xFEFF;Y") << '"' << true;
    QTest::newRow("raw UTF-8") << QByteArray("Ger\xC3\xA4t \xE2\x82\xAC") << '"' << false;
    QTest::newRow("unknown entity") << QByteArray("&nbsp;") << '"' << false;
    QTest::newRow("capital X in a reference") << QByteArray("&#X41;") << '"' << false;
    QTest::newRow("reference to a surrogate") << QByteArray("&#xD800;") << '"' << false;
    QTest::newRow("reference beyond Unicode") << QByteArray("&#x110000;") << '"' << false;
}

void TestXml::longValuesReadAsExpatReadsThem()
{
    QFETCH(QByteArray, piece);
    QFETCH(char, quote);
    QFETCH(bool, ownPath);
    // The value stands twice in the row, between two short attributes, so a slip in the place or
    // length of one shows in those behind it.
    const auto document = [&](const QByteArray &value) {
        return QByteArray("<r>\n<row Enable=\"Y\" Certificate=") + quote + value + quote + " Long=" + quote
               + value + quote + " Mnemonic='m'/>\n</r>";
    };
    XmlDocument alone;
    QString error;
    const bool pieceOk = outcome(alone.loadBytes(document(piece)), &error);
    // Integer division plus one makes the value longer than 400 bytes whatever the piece: 9 bytes
    // are taken 400 / 9 + 1 = 45 times, which gives 405.
    const QByteArray repeated = piece.repeated(400 / piece.size() + 1);
    ShortenedDocument shortened;
    // Asked directly, because a correct result from loadBytes does not show which path produced
    // it.
    QCOMPARE(takeOutLongValues(document(repeated), shortened), ownPath);
    XmlDocument doc;
    const bool ok = outcome(doc.loadBytes(document(repeated)), &error);
    QCOMPARE(ok, pieceOk);
    // A refused piece has no value to repeat, so the agreement of the two verdicts is the whole
    // test.
    if (!ok)
        return;
    const XmlElement row = doc.root().child("row");
    // Repeating the decoded text is valid because no piece ends in a raw CR and starts with LF;
    // such a pair across the joint would merge into one line break.
    const QString expected =
        alone.root().child("row").attribute("Certificate")->repeated(400 / piece.size() + 1);
    QCOMPARE(row.attribute("Certificate").value(), expected);
    QCOMPARE(row.attribute("Long").value(), expected);
    QCOMPARE(row.attributeUtf8("Certificate").value(), expected.toUtf8());
    QCOMPARE(row.attribute("Enable").value(), QStringLiteral("Y"));
    QCOMPARE(row.attribute("Mnemonic").value(), QStringLiteral("m"));
    // Behind a byte-order mark, which moves every tag.
    XmlDocument marked;
    QVERIFY(outcome(marked.loadBytes("\xEF\xBB\xBF" + document(repeated)), &error));
    QCOMPARE(marked.root().child("row").attribute("Long").value(), expected);
}

// What only looks like a value, in a comment, a CDATA section or text, stays as written.
void TestXml::longValuesOutsideTagsStay()
{
    // Six bytes a hundred times make 600, well beyond a short value in each of the five places
    // below.
    const QByteArray value = QByteArray("&#10;x").repeated(100);
    const QByteArray bytes = "<r><!-- a=\"" + value + "\" --><t b=\"" + value + "\">c=\"" + value
                             + "\"<![CDATA[d=\"" + value + "\"]]></t><?pi e=\"" + value + "\"?></r>";
    XmlDocument doc;
    QString error;
    QVERIFY2(outcome(doc.loadBytes(bytes), &error), qPrintable(error));
    const QString decoded = QStringLiteral("\nx").repeated(100);
    const XmlElement t = doc.root().child("t");
    QCOMPARE(t.attribute("b").value(), decoded);
    // Text and CDATA run together into one string. References are decoded in the text but stay
    // literal in the CDATA section, so the second half must hold the raw bytes.
    QCOMPARE(t.text(), "c=\"" + decoded + "\"d=\"" + QString::fromLatin1(value) + "\"");
}

// A document with long values is refused as a whole, with the place of its fault in the
// file as written.
void TestXml::refusedWithLongValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("where");
    const QByteArray value = QByteArray("abc&#10;").repeated(50);
    QTest::newRow("unclosed root") << "<r>\n<row a=\"" + value + "\"/><b>"
                                   << "line 2, column 415";
    QTest::newRow("bare ampersand") << "<r a=\"" + value + "&\"/>"
                                    << "line 1";
    QTest::newRow("reference to a control") << "<r a=\"" + value + "&#1;\"/>"
                                            << "line 1";
    QTest::newRow("< in the value") << "<r a=\"" + value + "<\"/>"
                                    << "line 1";
    QTest::newRow("duplicate attribute") << "<r a=\"" + value + "\" a=\"" + value + "\"/>"
                                         << "line 1";
    QTest::newRow("no blank before the name") << "<r b='1'a=\"" + value + "\"/>"
                                              << "line 1";
    QTest::newRow("unterminated value") << "<r a=\"" + value + "/>"
                                        << "line 1";
    QTest::newRow("document type") << "<!DOCTYPE r><r a=\"" + value + "\"/>"
                                   << "line 1, column 12: document type";
}

void TestXml::refusedWithLongValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, where);
    XmlDocument doc;
    QString error;
    QVERIFY(!outcome(doc.loadBytes(bytes), &error));
    QVERIFY2(error.startsWith(where), qPrintable(error));
    QVERIFY(doc.root().isNull());
}

// Whatever the editors let through, the written file passes the strict reader;
// characters XML cannot hold are the only ones lost.
void TestXml::outputAlwaysReadsBack()
{
    QString every;
    for (char16_t c = 0; c < 0x80; ++c)
        every += QChar(c);
    // The x keeps the two surrogates from forming a pair, so both are lone and must go, while
    // U+1F600 is a proper pair and must stay.
    every += QChar(0xD800) + QStringLiteral("x") + QChar(0xDC00) + QChar(0xFFFE) + QChar(0xFFFF)
             + QStringLiteral("\U0001F600\u00A0\u0085");
    XmlDocument doc;
    XmlElement root = doc.createRoot("Root");
    root.addTextChild("leaf", every);
    root.addChild("row").setAttribute("Value", every);
    // Written out as it is, the control character would make the whole file unreadable.
    doc.addComment(QStringLiteral("SW_VERSION = 1.003\x01"));
    XmlDocument back;
    QString error;
    QVERIFY2(outcome(back.loadBytes(doc.toBytes()), &error), qPrintable(error));
    const QString kept = withoutXmlForbidden(every);
    // Of the 32 characters below U+0020 XML allows tab, LF and CR, which leaves 29 to drop; the
    // other 4 are the lone surrogates, U+FFFE and U+FFFF. Without this count, a
    // withoutXmlForbidden that drops too much could hide the same loss in the writer.
    QCOMPARE(kept.size(), every.size() - 29 - 4);
    QCOMPARE(back.root().childText("leaf").value(), kept);
    QCOMPARE(back.root().child("row").attribute("Value").value(), kept);
}

void TestXml::refusesOversizedFile()
{
    TempWorkspace ws;
    // The two tags take 7 bytes, so the file is exactly MaxFileSize long and must still load.
    QByteArray big = "<a>" + QByteArray(XmlDocument::MaxFileSize - 7, 'x') + "</a>";
    ws.write("limit.xml", big);
    XmlDocument doc;
    QString error;
    QVERIFY2(outcome(doc.loadFile(ws.filePath("limit.xml")), &error), qPrintable(error));
    // One x more behind <a> passes the limit by a single byte and leaves the document well-formed,
    // so size is the only reason to refuse it.
    ws.write("over.xml", big.insert(3, 'x'));
    QVERIFY(!outcome(doc.loadFile(ws.filePath("over.xml")), &error));
    QVERIFY2(error.contains("over.xml") && error.contains("limit"), qPrintable(error));
    QVERIFY(doc.root().isNull());
}

// A link could make a write replace any file the user can write, and a device or
// a pipe could make a read hang: both are refused, naming the path.
void TestXml::refusesLinksAndSpecialFiles()
{
    TempWorkspace ws;
    ws.write("target.xml", "<outside/>");
    QString why;
    // Without a link the whole test is skipped, whereas a FIFO that cannot be made leaves out just
    // its own case.
    if (!makeSymbolicLink(ws.filePath("target.xml"), ws.filePath("link.xml"), &why))
        QSKIP(qPrintable(why));
    QStringList names{"link.xml"};
    if (makeFifo(ws.filePath("pipe.xml"), &why))
        names << "pipe.xml";
    else
        qInfo("FIFO case left out: %s", qPrintable(why));
    for (const QString &name : names) {
        XmlDocument doc;
        QString error;
        QVERIFY(!outcome(doc.loadFile(ws.filePath(name)), &error));
        QVERIFY2(error.contains(name), qPrintable(error));
        const FileResult w = writeFileAtomic(ws.filePath(name), "<new/>");
        QVERIFY(!w.ok);
        QVERIFY2(w.error.contains(name), qPrintable(w.error));
    }
    // Renaming a new file over the link would leave the target untouched as well, so the link is
    // checked on its own.
    QCOMPARE(ws.read("target.xml"), QByteArray("<outside/>"));
    QVERIFY(QFileInfo(ws.filePath("link.xml")).isSymLink());
}

void TestXml::ownerOnlyPermissions()
{
    TempWorkspace ws;
    QString why;
    // On a file system that keeps no such permissions the test would fail whatever the writer
    // does.
    if (!ownerOnlyKept(ws.path(), &why))
        QSKIP(qPrintable(why));
    QVERIFY(writeFileAtomic(ws.filePath("secret"), "k", true).ok);
    QVERIFY2(isOwnerOnlyFile(ws.filePath("secret"), &why), qPrintable(why));
}

void TestXml::writeErrorSaysWhy()
{
    TempWorkspace ws;
    QDir().mkpath(ws.filePath("dir"));
    // Two ways to fail: the parent folder does not exist, and the target name belongs to a folder,
    // which must still be one afterwards.
    const FileResult missing = writeFileAtomic(ws.filePath("missing/f"), "new");
    QVERIFY(!missing.ok);
    QVERIFY2(missing.error.contains("missing"), qPrintable(missing.error));
    QVERIFY(!writeFileAtomic(ws.filePath("dir"), "new").ok);
    QVERIFY(QFileInfo(ws.filePath("dir")).isDir());
}

// Random documents full of long values, well-formed or broken in small ways: the
// reader's own decoding must give Expat's verdict, message and tree for each.
void TestXml::randomDocumentsReadAsExpatReadsThem()
{
    QRandomGenerator random(1438); // the same documents on every run
    // All of these may stand in an attribute value once its own quote is escaped; even ]]> and -->
    // have no special meaning there.
    const QList<QByteArray> pieces{"a",     "Z9+/=", " ",        "\t",     "\r\n",  "\n",        "\r",
                                   "&amp;", "&lt;",  "&quot;",   "&apos;", "&#65;", "&#x1F600;", ">",
                                   "'",     "\"",    "\xC3\xA4", "]]>",    "-->"};
    const QList<QByteArray> broken{"&#0;", "&#xD800;", "&nbsp;",      "&",   "<",
                                   "\x01", "&#x41",    "&#99999999;", "\xFF"};
    const QList<QByteArray> inside{"",     "",          "<!-- c -->", "<?pi x?>", "<![CDATA[ v=\"x\" ]]>",
                                   "text", "<e a='1'/>"};
    const QList<QByteArray> after{"", "<!-- c -->", "<?pi x?>"};
    const QList<QByteArray> wrong{"<e a=\"1\" a=\"2\"/>", "</x>", "<!DOCTYPE r>", "text"};
    int refused = 0, ownPath = 0;
    for (int n = 0; n < 3000; ++n) {
        auto pick = [&](const QList<QByteArray> &from) { return from[int(random.bounded(from.size()))]; };
        const char quote = random.bounded(2) ? '"' : '\'';
        QByteArray value;
        // Seven draws in eight add ten plain letters, the rest one special piece, until the value
        // has at least 300 bytes.
        while (value.size() < 300)
            value += random.bounded(8) ? QByteArray("abcdefghij") : pick(pieces);
        if (random.bounded(3) == 0)
            value.insert(int(random.bounded(value.size())), pick(broken));
        // Escaping comes after the pieces are in, since some hold quotes, and before the stray
        // quote below, which must stay raw to end the value.
        if (quote == '\'')
            value.replace('\'', "&apos;");
        else
            value.replace('"', "&quot;");
        if (random.bounded(8) == 0) // sometimes a quote that ends the value early
            value.insert(int(random.bounded(value.size())), quote);
        QByteArray doc = random.bounded(6) ? QByteArray() : QByteArray("\xEF\xBB\xBF");
        doc += "<list>" + pick(inside) + "<row Enable=\"Y\" Certificate=" + quote + value + quote
               + (random.bounded(3) ? " Mnemonic=\"m\"" : "") + "/>" + pick(inside) + "</list>" + pick(after);
        // The position is drawn over the whole document, so the wrong part may land between
        // elements or inside a tag or a value.
        if (random.bounded(8) == 0)
            doc.insert(int(random.bounded(doc.size())), pick(wrong));
        XmlDocument fast, expat;
        const Result<> a = fast.loadBytes(doc);
        // The call returns the setting it replaces. That is put back before the checks, because a
        // failing QVERIFY2 leaves the function at once and would carry the switch into later
        // tests.
        const bool before = setLongValuesByExpat(true);
        const Result<> b = expat.loadBytes(doc);
        setLongValuesByExpat(before);
        refused += b.ok ? 0 : 1;
        ShortenedDocument shortened;
        ownPath += takeOutLongValues(doc, shortened) ? 1 : 0;
        QVERIFY2(a.ok == b.ok && a.error == b.error, doc.constData());
        // Trees are compared through their written form, and two refused documents must match here
        // as well.
        QVERIFY2(fast.toBytes() == expat.toBytes(), doc.constData());
    }
    // Both verdicts were tried, and many documents took the reader's own path.
    QVERIFY2(refused > 250 && refused < 2750 && ownPath > 750,
             qPrintable(QStringLiteral("%1 refused, %2 own path").arg(refused).arg(ownPath)));
}

// This main function needs no display. The moc file is included below because the Q_OBJECT class
// is defined in a .cpp file, not in a header.
QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"

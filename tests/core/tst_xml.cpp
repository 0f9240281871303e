#include "TestSupport.h"
#include "core/FileWrite.h"
#include "core/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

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
    void ownerOnlyPermissions();
    void writeErrorSaysWhy();
};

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
    root.addTextChild("leaf", text);
    root.addChild("row").setAttribute("Value", text);
    doc.addComment("SW_VERSION = 1.003");
    TempWorkspace ws;
    QString error;
    QVERIFY2(doc.saveFile(ws.filePath("a.xml"), &error), qPrintable(error));

    XmlDocument back;
    QVERIFY2(back.loadFile(ws.filePath("a.xml"), &error), qPrintable(error));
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
    QCOMPARE(doc.toBytes(), QByteArray("<Par_Gen><A>1</A><B/></Par_Gen>\r\n<!--SW_VERSION = 1.003-->\r\n"));
}

void TestXml::missingVersusEmpty()
{
    XmlDocument doc;
    QVERIFY(doc.loadBytes("<r><e/><row a=\"\"/></r>", nullptr));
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
    QVERIFY2(doc.loadBytes(bytes, &error), qPrintable(error));
    QCOMPARE(doc.root().name(), QStringLiteral("Other"));
    QCOMPARE(doc.root().childText("x").value(), QString::fromUtf8("v\xC3\xA4"));
}

void TestXml::parseErrorSaysWhere()
{
    TempWorkspace ws;
    ws.write("bad.xml", "<a>\n<b></a>");
    XmlDocument doc;
    QString error;
    QVERIFY(!doc.loadFile(ws.filePath("bad.xml"), &error));
    QVERIFY2(error.contains("bad.xml") && error.contains("line 2"), qPrintable(error));
    QVERIFY(doc.root().isNull());
    QVERIFY(!doc.loadBytes("", &error));
}

void TestXml::ownerOnlyPermissions()
{
    TempWorkspace ws;
    QVERIFY(writeFileAtomic(ws.filePath("secret"), "k", nullptr, true));
    const auto perms = QFile::permissions(ws.filePath("secret"));
    QVERIFY(perms & QFileDevice::ReadOwner);
    QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
}

void TestXml::writeErrorSaysWhy()
{
    TempWorkspace ws;
    QDir().mkpath(ws.filePath("dir"));
    QString error;
    QVERIFY(!writeFileAtomic(ws.filePath("missing/f"), "new", &error));
    QVERIFY2(error.contains("missing"), qPrintable(error));
    QVERIFY(!writeFileAtomic(ws.filePath("dir"), "new", &error));
    QVERIFY(QFileInfo(ws.filePath("dir")).isDir());
}

QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"

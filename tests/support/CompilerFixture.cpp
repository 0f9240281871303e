/*
 * Builds the XML sources of a configuration in memory, compiles them through temporary files and
 * offers small helpers for writing down expected bytes.
 */
#include "CompilerFixture.h"

#include "base/Xml.h"

#include <QTemporaryDir>
#include <QTest>

#include <QFile>

QByteArray parGenXml(const Fields &elements)
{
    XmlDocument doc;
    XmlElement root = doc.createRoot(QStringLiteral("Par_Gen"));
    for (const auto &[name, text] : elements)
        root.addTextChild(name, text);
    doc.addComment(QStringLiteral("SW_VERSION = 1.003"));
    return doc.toBytes();
}

QByteArray listXml(const QString &rootName, const QList<Fields> &rows, const QString &rowName)
{
    XmlDocument doc;
    XmlElement root = doc.createRoot(rootName);
    for (const Fields &row : rows) {
        XmlElement r = root.addChild(rowName);
        for (const auto &[name, value] : row)
            r.setAttribute(name, value);
    }
    doc.addComment(QStringLiteral("SW_VERSION = 1.003"));
    return doc.toBytes();
}

namespace {

QString writeSource(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    // A null source gives the path of a file that doesn't exist, so the compiler meets a missing
    // file.
    if (bytes.isNull())
        return path;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace

CompiledImages compileSources(const Sources &s)
{
    // The folder is deleted when this function returns, so the images are all that remains.
    QTemporaryDir dir;
    CompiledImages images;
    const FileResult r = Compile_Images(writeSource(dir, "ParGen.xml", s.parGen),
                                        writeSource(dir, "IEC61850_Variables.xml", s.variables),
                                        writeSource(dir, "TLS_Known_Cert.xml", s.knownCerts), images);
    // qFail records the failure but doesn't leave the function, so the caller still gets the
    // images and goes on.
    if (!r.ok)
        QTest::qFail(qPrintable(r.error), __FILE__, __LINE__);
    return images;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray le32(quint32 value)
{
    QByteArray b(4, '\0');
    // Lowest byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        b[i] = char(value >> (8 * i));
    return b;
}

void patch(QByteArray &bytes, int offset, const QByteArray &with)
{
    // Overwrites as many bytes as it puts in, so a patch inside the array leaves its length and
    // later offsets unchanged.
    bytes.replace(offset, with.size(), with);
}

QByteArray byteText(const QString &text)
{
    QByteArray b;
    // Keeps the low 8 bits of each UTF-16 unit: U+00E9 gives E9, but U+0141 gives 41.
    for (QChar c : text)
        b += char(c.unicode() & 0xFF);
    return b + '\0';
}

QByteArray utf8Text(const QString &text)
{
    // U+00E9 becomes C3 A9 here, followed by the closing zero byte.
    return text.toUtf8() + '\0';
}

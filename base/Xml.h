#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct XmlNode;

// A small XML layer: documents are written whole and read back with every text
// and attribute exactly as written (blanks only, CR LF, tabs, specials). The
// reader is strict: a document that is not well-formed XML 1.0, or that carries
// a document type declaration, is refused whole.
class XmlElement
{
public:
    XmlElement() = default;
    explicit XmlElement(XmlNode *node) : m_node(node) {}

    bool isNull() const { return !m_node; }
    QString name() const;

    // First child element with this name; null when there is none.
    XmlElement child(const QString &name) const;
    QList<XmlElement> children() const;
    XmlElement addChild(const QString &name);

    // All character data directly inside the element.
    QString text() const;
    void setText(const QString &text);
    // Text of the first child element of this name, or nothing when it is missing.
    std::optional<QString> childText(const QString &name) const;
    XmlElement addTextChild(const QString &name, const QString &text);

    std::optional<QString> attribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);

    // The same texts as UTF-8: a read document hands over the parser's bytes without a
    // detour through UTF-16, for texts that go on as UTF-8 (certificates, keys).
    QByteArray textUtf8() const;
    std::optional<QByteArray> childTextUtf8(const QString &name) const;
    std::optional<QByteArray> attributeUtf8(const QString &name) const;

private:
    XmlNode *m_node = nullptr;
};

class XmlDocument
{
public:
    // Larger XML files are refused before they are read: none of the tool's is
    // legitimately more than a few hundred kilobytes.
    static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // The root element becomes the document's first top-level node.
    XmlElement createRoot(const QString &name);
    void addComment(const QString &text);
    // The first element of the document, whatever its name.
    XmlElement root() const;

    // On failure the document is empty and the reason names the file (or the place
    // of the parse error).
    Result<> loadFile(const QString &path);
    // The bytes of the file at path, which the caller has read: parsed and named as loadFile does.
    Result<> loadFileContent(const QString &path, const QByteArray &bytes);
    Result<> loadBytes(const QByteArray &bytes);

    // Characters that XML cannot hold are left out, so the output always reads back.
    QByteArray toBytes() const;
    // Written whole and atomically; ownerOnly for files that hold secrets.
    Result<> saveFile(const QString &path, bool ownerOnly = false) const;

private:
    std::unique_ptr<XmlNode> m_doc;
};

// Tests count the files parsed through this: it is called with each path loadFile
// parses. Returns the observer it replaces; nullptr for none.
using XmlLoadObserver = void (*)(const QString &path);
XmlLoadObserver setXmlLoadObserver(XmlLoadObserver observer);
// Tests and the fuzzer compare the reader's own decoding of long attribute values
// with Expat's: true makes Expat read every value itself. Returns the setting it replaces.
bool setLongValuesByExpat(bool byExpat);

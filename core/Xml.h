#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <pugixml.hpp>

// A small XML layer: documents are written whole, read back with every text
// and attribute exactly as written (blanks only, CR LF, tabs, specials).
class XmlElement
{
public:
    XmlElement() = default;
    explicit XmlElement(pugi::xml_node node) : m_node(node) {}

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

    pugi::xml_node node() const { return m_node; }

private:
    pugi::xml_node m_node;
};

class XmlDocument
{
public:
    // The root element becomes the document's first top-level node.
    XmlElement createRoot(const QString &name);
    void addComment(const QString &text);
    // The first element of the document, whatever its name.
    XmlElement root() const;

    bool loadFile(const QString &path, QString *error);
    bool loadBytes(const QByteArray &bytes, QString *error);

    QByteArray toBytes() const;
    // Written whole and atomically; ownerOnly for files that hold secrets.
    bool saveFile(const QString &path, QString *error, bool ownerOnly = false) const;

private:
    pugi::xml_document m_doc;
};

/*
 * Reads XML through pugixml and writes it with a serializer of its own, so that texts survive a
 * save and a load. A load fills the pugixml tree held by the document; elements are light handles
 * into that tree, and their setters change it in place. For output, toBytes walks the tree through
 * writeNode, which passes texts and attribute values to appendEscaped. Handles stay usable while
 * their document lives and has not been reset by createRoot or another load.
 */
#include "core/Xml.h"

#include "core/FileWrite.h"

#include <QFile>

namespace {

std::string utf8(const QString &s)
{
    return s.toStdString();
}

QString fromUtf8(const char *s)
{
    return QString::fromUtf8(s);
}

// pugixml writes CR raw inside texts, which any reader turns into LF; escaping
// every control character keeps texts exact.
void appendEscaped(QByteArray &out, const char *s, bool inAttribute)
{
    for (; *s; ++s) {
        // Unsigned, so that the bytes of multi-byte UTF-8 characters, 0x80 and up, do not turn
        // negative and get caught by the control-character test below.
        const unsigned char c = static_cast<unsigned char>(*s);
        // A continue ends the work on this character; a break goes on to the raw-or-reference
        // choice below.
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"':
            if (inAttribute) {
                out += "&quot;";
                continue;
            }
            break;
        default:
            break;
        }
        // A parser turns a raw tab or line feed inside an attribute into a space, so there they
        // become references: a tab is written as &#9;. In element text they stay as they are.
        const bool keepRaw = !inAttribute && (c == '\n' || c == '\t');
        if (c < 0x20 && !keepRaw)
            out += "&#" + QByteArray::number(c) + ';';
        else
            out += char(c);
    }
}

void writeNode(QByteArray &out, pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element: {
        out += '<';
        out += node.name();
        for (pugi::xml_attribute a : node.attributes()) {
            out += ' ';
            out += a.name();
            out += "=\"";
            appendEscaped(out, a.value(), true);
            out += '"';
        }
        // An element with an empty text has no child node, so it takes this short form too.
        if (!node.first_child()) {
            out += "/>";
            return;
        }
        out += '>';
        for (pugi::xml_node c : node.children())
            writeNode(out, c);
        out += "</";
        out += node.name();
        out += '>';
        return;
    }
    case pugi::node_pcdata:
    case pugi::node_cdata:
        // CDATA goes out as ordinary escaped text: the section markers are lost on saving, the
        // characters are kept.
        appendEscaped(out, node.value(), false);
        return;
    case pugi::node_comment:
        out += "<!--";
        out += node.value();
        out += "-->";
        return;
    default:
        return;
    }
}

QString describe(const pugi::xml_parse_result &result, const QByteArray &bytes)
{
    int line = 1;
    int column = 1;
    const qsizetype end = qMin<qsizetype>(result.offset, bytes.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2: %3")
        .arg(line)
        .arg(column)
        .arg(QString::fromLatin1(result.description()));
}

} // namespace

QString XmlElement::name() const
{
    return fromUtf8(m_node.name());
}

XmlElement XmlElement::child(const QString &name) const
{
    // A lookup on a null handle gives a null handle again, so calls can be chained and tested once
    // at the end.
    return XmlElement(m_node.child(utf8(name).c_str()));
}

QList<XmlElement> XmlElement::children() const
{
    QList<XmlElement> list;
    for (pugi::xml_node c : m_node.children())
        if (c.type() == pugi::node_element)
            list.append(XmlElement(c));
    return list;
}

XmlElement XmlElement::addChild(const QString &name)
{
    return XmlElement(m_node.append_child(utf8(name).c_str()));
}

QString XmlElement::text() const
{
    // A comment or child element splits the text into several nodes, so all direct pieces are
    // joined: <a>x<b/>y</a> gives "xy".
    std::string all;
    for (pugi::xml_node c : m_node.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            all += c.value();
    return QString::fromStdString(all);
}

void XmlElement::setText(const QString &text)
{
    // Removes every child, elements included, and not just the old text.
    while (pugi::xml_node c = m_node.first_child())
        m_node.remove_child(c);
    if (!text.isEmpty())
        m_node.append_child(pugi::node_pcdata).set_value(utf8(text).c_str());
}

std::optional<QString> XmlElement::childText(const QString &name) const
{
    // Keeps a missing element (nothing) apart from an empty one (an empty string).
    const XmlElement c = child(name);
    if (c.isNull())
        return std::nullopt;
    return c.text();
}

XmlElement XmlElement::addTextChild(const QString &name, const QString &text)
{
    XmlElement c = addChild(name);
    c.setText(text);
    return c;
}

std::optional<QString> XmlElement::attribute(const QString &name) const
{
    const pugi::xml_attribute a = m_node.attribute(utf8(name).c_str());
    if (!a)
        return std::nullopt;
    return fromUtf8(a.value());
}

void XmlElement::setAttribute(const QString &name, const QString &value)
{
    const std::string key = utf8(name);
    // An existing attribute is changed where it stands, so its position is kept and no second one
    // of the same name appears.
    pugi::xml_attribute a = m_node.attribute(key.c_str());
    if (!a)
        a = m_node.append_attribute(key.c_str());
    a.set_value(utf8(value).c_str());
}

XmlElement XmlDocument::createRoot(const QString &name)
{
    // Drops the whole earlier tree, comments included, so addComment must come after this call.
    m_doc.reset();
    return XmlElement(m_doc.append_child(utf8(name).c_str()));
}

void XmlDocument::addComment(const QString &text)
{
    m_doc.append_child(pugi::node_comment).set_value(utf8(text).c_str());
}

XmlElement XmlDocument::root() const
{
    for (pugi::xml_node c : m_doc.children())
        if (c.type() == pugi::node_element)
            return XmlElement(c);
    return XmlElement();
}

bool XmlDocument::loadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + ": " + file.errorString();
        return false;
    }
    // loadBytes sets the error text on each failure when given a pointer, so the path can be put
    // in front of it here.
    if (!loadBytes(file.readAll(), error)) {
        if (error)
            *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool XmlDocument::loadBytes(const QByteArray &bytes, QString *error)
{
    // The default flags drop whitespace-only texts; parse_ws_pcdata keeps them, so the indentation
    // of a loaded file becomes text nodes, which children() skips. Comments and the XML
    // declaration are not kept by these flags.
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result =
        m_doc.load_buffer(bytes.constData(), size_t(bytes.size()), flags, pugi::encoding_auto);
    if (!result) {
        // A failed parse can leave a partial tree; after the reset root() returns a null element.
        m_doc.reset();
        if (error)
            *error = describe(result, bytes);
        return false;
    }
    return true;
}

QByteArray XmlDocument::toBytes() const
{
    QByteArray out;
    for (pugi::xml_node c : m_doc.children()) {
        writeNode(out, c);
        // Line ends are added between top-level nodes only, because whitespace inside an element
        // would become part of its text.
        out += "\r\n";
    }
    return out;
}

bool XmlDocument::saveFile(const QString &path, QString *error, bool ownerOnly) const
{
    return writeFileAtomic(path, toBytes(), error, ownerOnly);
}

#include "base/Xml.h"

#include "base/FileWrite.h"
#include "base/TextRules.h"

#include <QHash>

#include <cstring>
#include <expat.h>

struct XmlNode
{
    enum Kind : unsigned char { Document, Element, Text, Comment };

    explicit XmlNode(Kind k) : kind(k) {}

    Kind kind;
    QString name; // element
    QString value; // text, comment
    QList<std::pair<QString, QString>> attributes;
    std::vector<std::unique_ptr<XmlNode>> children;

    XmlNode *append(std::unique_ptr<XmlNode> node)
    {
        children.push_back(std::move(node));
        return children.back().get();
    }
};

namespace {

// None of the tool's files nests more than a few levels; a limit keeps a hostile
// file from exhausting the stack of the recursive writer and destructor.
constexpr int kMaxDepth = 64;

// --- Writing ---------------------------------------------------------------

// Texts keep LF and TAB raw; a CR (which every reader turns into LF) and, in
// attributes, every blank other than space go as character references, so they
// read back exactly. Characters XML cannot hold are left out.
void appendEscaped(QString &out, const QString &s, bool inAttribute)
{
    const QString clean = withoutXmlForbidden(s);
    for (QChar c : clean) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += inAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\n':
            out += inAttribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            out += inAttribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            out += c;
            break;
        }
    }
}

void writeNode(QString &out, const XmlNode &node)
{
    switch (node.kind) {
    case XmlNode::Element:
        out += u'<' + node.name;
        for (const auto &[key, value] : node.attributes) {
            out += u' ' + key + QLatin1String("=\"");
            appendEscaped(out, value, true);
            out += u'"';
        }
        if (node.children.empty()) {
            out += QLatin1String("/>");
            return;
        }
        out += u'>';
        for (const auto &c : node.children)
            writeNode(out, *c);
        out += QLatin1String("</") + node.name + u'>';
        return;
    case XmlNode::Text:
        appendEscaped(out, node.value, false);
        return;
    case XmlNode::Comment:
        out += QLatin1String("<!--") + withoutXmlForbidden(node.value) + QLatin1String("-->");
        return;
    case XmlNode::Document:
        return;
    }
}

// --- Reading ---------------------------------------------------------------

// Expat hands over UTF-8 in pieces: at line breaks, character references and
// attribute values. Expat has already dealt with the file's own byte-order mark,
// so a leading U+FEFF of a piece is a character like any other (decodeUtf8 keeps it).
QString decodePiece(const char *s, qsizetype n)
{
    return decodeUtf8(QByteArrayView(s, n));
}

struct ParseState
{
    XML_Parser parser = nullptr;
    std::vector<XmlNode *> open;
    QString error;
    // Names and short values ("Y", "Int", "None") repeat on every row: share one
    // copy of each. The cache is bounded so that unique values cannot grow it.
    QHash<QByteArray, QString> shared;

    QString text(const char *s)
    {
        const qsizetype n = qsizetype(strlen(s));
        if (n > 24)
            return decodePiece(s, n);
        const QByteArray key = QByteArray::fromRawData(s, n);
        const auto it = shared.constFind(key);
        if (it != shared.constEnd())
            return it.value();
        const QString value = decodePiece(s, n);
        if (shared.size() < 512)
            shared.insert(QByteArray(s, n), value);
        return value;
    }

    void stop(const QString &why)
    {
        error = why;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **atts)
{
    auto *st = static_cast<ParseState *>(data);
    if (int(st->open.size()) > kMaxDepth) {
        st->stop(QStringLiteral("elements nested deeper than %1 levels").arg(kMaxDepth));
        return;
    }
    auto node = std::make_unique<XmlNode>(XmlNode::Element);
    node->name = st->text(name);
    for (int i = 0; atts[i]; i += 2)
        node->attributes.append({st->text(atts[i]), st->text(atts[i + 1])});
    st->open.push_back(st->open.back()->append(std::move(node)));
}

void XMLCALL onEnd(void *data, const XML_Char *)
{
    static_cast<ParseState *>(data)->open.pop_back();
}

void XMLCALL onText(void *data, const XML_Char *s, int len)
{
    auto *st = static_cast<ParseState *>(data);
    XmlNode *parent = st->open.back();
    if (parent->children.empty() || parent->children.back()->kind != XmlNode::Text)
        parent->append(std::make_unique<XmlNode>(XmlNode::Text));
    parent->children.back()->value += decodePiece(s, len);
}

// The tool never writes a document type; refusing it means no entity is ever
// expanded and nothing outside the file is ever read.
void XMLCALL onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    static_cast<ParseState *>(data)->stop(
        QStringLiteral("document type declarations (<!DOCTYPE>) are not accepted"));
}

QString parseError(const ParseState &st)
{
    const QString what =
        st.error.isEmpty() ? QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(st.parser))) : st.error;
    return QStringLiteral("line %1, column %2: %3")
        .arg(XML_GetCurrentLineNumber(st.parser))
        .arg(XML_GetCurrentColumnNumber(st.parser) + 1)
        .arg(what);
}

const XmlNode *firstElement(const XmlNode &parent, const QString *name)
{
    for (const auto &c : parent.children)
        if (c->kind == XmlNode::Element && (!name || c->name == *name))
            return c.get();
    return nullptr;
}

} // namespace

QString XmlElement::name() const
{
    return m_node ? m_node->name : QString();
}

XmlElement XmlElement::child(const QString &name) const
{
    return XmlElement(m_node ? const_cast<XmlNode *>(firstElement(*m_node, &name)) : nullptr);
}

QList<XmlElement> XmlElement::children() const
{
    QList<XmlElement> list;
    if (m_node)
        for (const auto &c : m_node->children)
            if (c->kind == XmlNode::Element)
                list.append(XmlElement(c.get()));
    return list;
}

XmlElement XmlElement::addChild(const QString &name)
{
    if (!m_node)
        return XmlElement();
    auto node = std::make_unique<XmlNode>(XmlNode::Element);
    node->name = name;
    return XmlElement(m_node->append(std::move(node)));
}

QString XmlElement::text() const
{
    QString all;
    if (m_node)
        for (const auto &c : m_node->children)
            if (c->kind == XmlNode::Text)
                all += c->value;
    return all;
}

void XmlElement::setText(const QString &text)
{
    if (!m_node)
        return;
    m_node->children.clear();
    if (text.isEmpty())
        return;
    auto node = std::make_unique<XmlNode>(XmlNode::Text);
    node->value = text;
    m_node->append(std::move(node));
}

std::optional<QString> XmlElement::childText(const QString &name) const
{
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
    if (m_node)
        for (const auto &[key, value] : m_node->attributes)
            if (key == name)
                return value;
    return std::nullopt;
}

void XmlElement::setAttribute(const QString &name, const QString &value)
{
    if (!m_node)
        return;
    for (auto &[key, old] : m_node->attributes)
        if (key == name) {
            old = value;
            return;
        }
    m_node->attributes.append({name, value});
}

XmlDocument::XmlDocument() : m_doc(std::make_unique<XmlNode>(XmlNode::Document))
{}

XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::createRoot(const QString &name)
{
    m_doc->children.clear();
    return XmlElement(m_doc.get()).addChild(name);
}

void XmlDocument::addComment(const QString &text)
{
    auto node = std::make_unique<XmlNode>(XmlNode::Comment);
    node->value = text;
    m_doc->append(std::move(node));
}

XmlElement XmlDocument::root() const
{
    return XmlElement(const_cast<XmlNode *>(firstElement(*m_doc, nullptr)));
}

namespace {
XmlLoadObserver g_loadObserver = nullptr;
}

XmlLoadObserver setXmlLoadObserver(XmlLoadObserver observer)
{
    return std::exchange(g_loadObserver, observer);
}

Result<> XmlDocument::loadFile(const QString &path)
{
    const Result<QByteArray> bytes = readFileBounded(path, MaxFileSize);
    if (!bytes.ok) {
        m_doc = std::make_unique<XmlNode>(XmlNode::Document);
        return Result<>::failure(bytes.error);
    }
    return loadFileContent(path, bytes.value);
}

Result<> XmlDocument::loadFileContent(const QString &path, const QByteArray &bytes)
{
    if (g_loadObserver)
        g_loadObserver(path);
    const Result<> parsed = loadBytes(bytes);
    if (!parsed.ok)
        return Result<>::failure(path + ": " + parsed.error);
    return parsed;
}

Result<> XmlDocument::loadBytes(const QByteArray &bytes)
{
    m_doc = std::make_unique<XmlNode>(XmlNode::Document);
    if (bytes.size() > MaxFileSize)
        return Result<>::failure(tooLarge(bytes.size(), MaxFileSize));
    ParseState st;
    // Encoding from the BOM or the declaration: UTF-8, UTF-16, ISO-8859-1, US-ASCII.
    st.parser = XML_ParserCreate(nullptr);
    if (!st.parser)
        return Result<>::failure(QStringLiteral("out of memory"));
    st.open.push_back(m_doc.get());
    XML_SetUserData(st.parser, &st);
    XML_SetElementHandler(st.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(st.parser, onText);
    XML_SetStartDoctypeDeclHandler(st.parser, onDoctype);
    XML_SetParamEntityParsing(st.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    const bool ok = XML_Parse(st.parser, bytes.constData(), int(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    Result<> result = Result<>::success();
    if (!ok) {
        result = Result<>::failure(parseError(st));
        m_doc = std::make_unique<XmlNode>(XmlNode::Document);
    }
    XML_ParserFree(st.parser);
    return result;
}

QByteArray XmlDocument::toBytes() const
{
    QString out;
    for (const auto &c : m_doc->children) {
        writeNode(out, *c);
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

Result<> XmlDocument::saveFile(const QString &path, bool ownerOnly) const
{
    return writeFileAtomic(path, toBytes(), ownerOnly);
}

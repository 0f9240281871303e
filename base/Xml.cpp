#include "base/Xml.h"

#include "base/BaseTexts.h"
#include "base/FileWrite.h"
#include "base/TextRules.h"
#include "base/XmlLongValues.h"

#include <QHash>

#include <cstring>
#include <expat.h>
#include <utility>

// A text as the program set it, or as the parser read it: long texts keep the
// parser's UTF-8 and are decoded only when asked for as a QString.
struct XmlValue
{
    QString string;
    QByteArray utf8;
    bool isUtf8 = false;

    XmlValue() = default;
    XmlValue(const QString &s) : string(s) {}
    static XmlValue fromUtf8(QByteArray bytes)
    {
        XmlValue v;
        v.utf8 = std::move(bytes);
        v.isUtf8 = true;
        return v;
    }
    QString toString() const { return isUtf8 ? decodeUtf8(utf8) : string; }
    QByteArray toUtf8() const { return isUtf8 ? utf8 : string.toUtf8(); }
};

struct XmlNode
{
    enum Kind : unsigned char { Document, Element, Text, Comment };

    explicit XmlNode(Kind k) : kind(k) {}

    Kind kind;
    QString name; // element
    XmlValue value; // text, comment
    QList<std::pair<QString, XmlValue>> attributes;
    // Held by pointer so that a node keeps its address when the vector grows; element handles and
    // the parser's stack of open elements depend on this.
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
            // Escaping this everywhere also keeps the sequence ]]> out of texts, where XML does
            // not allow it.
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
            appendEscaped(out, value.toString(), true);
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
        appendEscaped(out, node.value.toString(), false);
        return;
    case XmlNode::Comment:
        out += QLatin1String("<!--") + withoutXmlForbidden(node.value.string) + QLatin1String("-->");
        return;
    case XmlNode::Document:
        return;
    }
}

// --- Reading ---------------------------------------------------------------

// Names and short values ("Y", "Int", "None") repeat on every row and are decoded
// once; longer values keep the parser's UTF-8.
constexpr qsizetype kShortValue = 24;

struct ParseState
{
    XML_Parser parser = nullptr;
    // The path from the document node to the innermost open element; new nodes are appended to the
    // last entry.
    std::vector<XmlNode *> open;
    QString error;
    // One copy of each short text. The cache is bounded so that unique values cannot grow it.
    QHash<QByteArray, QString> shared;

    XmlValue value(const char *s)
    {
        const qsizetype n = qsizetype(strlen(s));
        if (n > kShortValue)
            return XmlValue::fromUtf8(QByteArray(s, n));
        return text(s, n);
    }

    QString text(const char *s) { return text(s, qsizetype(strlen(s))); }

    QString text(const char *s, qsizetype n)
    {
        const QByteArray key = QByteArray::fromRawData(s, n);
        const auto it = shared.constFind(key);
        if (it != shared.constEnd())
            return it.value();
        const QString value = decodeUtf8(key);
        if (shared.size() < 512)
            shared.insert(QByteArray(s, n), value);
        return value;
    }

    // Ends the parse for good: XML_Parse then reports an error, and parseError prefers this text
    // to Expat's general message about an aborted parse.
    void stop(const QString &why)
    {
        error = why;
        XML_StopParser(parser, XML_FALSE);
    }

    // The long values taken out of this element's tag go back to their attributes,
    // which Expat read as empty; anything else means the scan misread the document.
    std::vector<LongValue> *longValues = nullptr;
    std::size_t nextLongValue = 0;

    void putBackLongValues(XmlNode &node, const XML_Char **atts)
    {
        const XML_Index tag = XML_GetCurrentByteIndex(parser);
        for (; nextLongValue < longValues->size() && (*longValues)[nextLongValue].tag == tag;
             ++nextLongValue) {
            LongValue &v = (*longValues)[nextLongValue];
            int i = 0;
            while (atts[i] && std::strcmp(atts[i], v.name.constData()) != 0)
                i += 2;
            if (!atts[i] || *atts[i + 1]) {
                stop(baseText(BaseText::LongValueMisplaced));
                return;
            }
            node.attributes[i / 2].second = XmlValue::fromUtf8(std::move(v.utf8));
        }
    }
};

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **atts)
{
    auto *st = static_cast<ParseState *>(data);
    if (int(st->open.size()) > kMaxDepth) {
        st->stop(baseText(BaseText::NestedTooDeep, {QString::number(kMaxDepth)}));
        return;
    }
    auto node = std::make_unique<XmlNode>(XmlNode::Element);
    node->name = st->text(name);
    for (int i = 0; atts[i]; i += 2)
        node->attributes.append({st->text(atts[i]), st->value(atts[i + 1])});
    if (st->longValues)
        st->putBackLongValues(*node, atts);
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
    // Expat hands text over in pieces (at line breaks and references): one node gathers them.
    if (parent->children.empty() || parent->children.back()->kind != XmlNode::Text)
        parent->append(std::make_unique<XmlNode>(XmlNode::Text))->value.isUtf8 = true;
    parent->children.back()->value.utf8.append(s, len);
}

// The tool never writes a document type; refusing it means no entity is ever
// expanded and nothing outside the file is ever read.
void XMLCALL onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    static_cast<ParseState *>(data)->stop(baseText(BaseText::DoctypeRefused));
}

// What a broken file is likely to hold, in the table's words (their English is Expat's);
// anything else, which only a document type could bring, in Expat's.
QString expatError(XML_Error code)
{
    static const std::pair<XML_Error, int> kTexts[] = {
        {XML_ERROR_NO_MEMORY, BaseText::OutOfMemory},
        {XML_ERROR_SYNTAX, BaseText::XmlSyntax},
        {XML_ERROR_NO_ELEMENTS, BaseText::XmlNoElements},
        {XML_ERROR_INVALID_TOKEN, BaseText::XmlInvalidToken},
        {XML_ERROR_UNCLOSED_TOKEN, BaseText::XmlUnclosedToken},
        {XML_ERROR_PARTIAL_CHAR, BaseText::XmlPartialChar},
        {XML_ERROR_TAG_MISMATCH, BaseText::XmlTagMismatch},
        {XML_ERROR_DUPLICATE_ATTRIBUTE, BaseText::XmlDuplicateAttribute},
        {XML_ERROR_JUNK_AFTER_DOC_ELEMENT, BaseText::XmlJunkAfterDocument},
        {XML_ERROR_UNDEFINED_ENTITY, BaseText::XmlUndefinedEntity},
        {XML_ERROR_BAD_CHAR_REF, BaseText::XmlBadCharRef},
        {XML_ERROR_MISPLACED_XML_PI, BaseText::XmlMisplacedPi},
        {XML_ERROR_UNKNOWN_ENCODING, BaseText::XmlUnknownEncoding},
        {XML_ERROR_INCORRECT_ENCODING, BaseText::XmlIncorrectEncoding},
        {XML_ERROR_UNCLOSED_CDATA_SECTION, BaseText::XmlUnclosedCdata},
        {XML_ERROR_XML_DECL, BaseText::XmlDeclaration},
    };
    for (const auto &[error, index] : kTexts)
        if (error == code)
            return baseText(index);
    return QString::fromUtf8(XML_ErrorString(code));
}

QString parseError(const ParseState &st)
{
    const QString what = st.error.isEmpty() ? expatError(XML_GetErrorCode(st.parser)) : st.error;
    return baseText(BaseText::XmlPlace, {QString::number(XML_GetCurrentLineNumber(st.parser)),
                                         QString::number(XML_GetCurrentColumnNumber(st.parser) + 1), what});
}

// Reads bytes into doc; values, when given, are the long values taken out of bytes.
bool parseInto(XmlNode &doc, QByteArrayView bytes, std::vector<LongValue> *values, QString *error)
{
    ParseState st;
    // Encoding from the BOM or the declaration: UTF-8, UTF-16, ISO-8859-1, US-ASCII.
    st.parser = XML_ParserCreate(nullptr);
    if (!st.parser) {
        if (error)
            *error = baseText(BaseText::OutOfMemory);
        return false;
    }
    st.longValues = values;
    st.open.push_back(&doc);
    XML_SetUserData(st.parser, &st);
    XML_SetElementHandler(st.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(st.parser, onText);
    XML_SetStartDoctypeDeclHandler(st.parser, onDoctype);
    XML_SetParamEntityParsing(st.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    bool ok = XML_Parse(st.parser, bytes.data(), int(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    ok = ok && (!values || st.nextLongValue == values->size());
    if (!ok && error)
        *error = parseError(st);
    XML_ParserFree(st.parser);
    return ok;
}

// A null name matches any element, which is how root() finds its node past comments.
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

namespace {

// The element's character data in one of the two forms.
template<typename T>
T gatherText(const XmlNode *node, T (XmlValue::*form)() const)
{
    T all;
    if (node)
        for (const auto &c : node->children)
            if (c->kind == XmlNode::Text)
                all += (c->value.*form)();
    return all;
}

} // namespace

QString XmlElement::text() const
{
    return gatherText(m_node, &XmlValue::toString);
}

QByteArray XmlElement::textUtf8() const
{
    return gatherText(m_node, &XmlValue::toUtf8);
}

void XmlElement::setText(const QString &text)
{
    if (!m_node)
        return;
    // Removes child elements as well as text, so handles to them become invalid.
    m_node->children.clear();
    if (text.isEmpty())
        return;
    auto node = std::make_unique<XmlNode>(XmlNode::Text);
    node->value = text;
    m_node->append(std::move(node));
}

// Tells a missing element from an empty one: the first gives nothing, the second an empty string.
std::optional<QString> XmlElement::childText(const QString &name) const
{
    const XmlElement c = child(name);
    if (c.isNull())
        return std::nullopt;
    return c.text();
}

std::optional<QByteArray> XmlElement::childTextUtf8(const QString &name) const
{
    const XmlElement c = child(name);
    if (c.isNull())
        return std::nullopt;
    return c.textUtf8();
}

XmlElement XmlElement::addTextChild(const QString &name, const QString &text)
{
    XmlElement c = addChild(name);
    c.setText(text);
    return c;
}

namespace {

const XmlValue *findAttribute(const XmlNode *node, const QString &name)
{
    if (node)
        for (const auto &[key, value] : node->attributes)
            if (key == name)
                return &value;
    return nullptr;
}

} // namespace

std::optional<QString> XmlElement::attribute(const QString &name) const
{
    if (const XmlValue *v = findAttribute(m_node, name))
        return v->toString();
    return std::nullopt;
}

std::optional<QByteArray> XmlElement::attributeUtf8(const QString &name) const
{
    if (const XmlValue *v = findAttribute(m_node, name))
        return v->toUtf8();
    return std::nullopt;
}

void XmlElement::setAttribute(const QString &name, const QString &value)
{
    if (!m_node)
        return;
    for (auto &[key, old] : m_node->attributes)
        if (key == name) {
            // Replaced in place, so the attribute keeps its position in the output and no name
            // appears twice.
            old = value;
            return;
        }
    m_node->attributes.append({name, value});
}

XmlDocument::XmlDocument() : m_doc(std::make_unique<XmlNode>(XmlNode::Document))
{}

// Defined here because destroying the tree needs the full XmlNode type, which the header only
// declares.
XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::createRoot(const QString &name)
{
    // Comments added earlier go too, so addComment belongs after this call and its comment is
    // written after the root.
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
bool g_longValuesByExpat = false;
} // namespace

bool setLongValuesByExpat(bool byExpat)
{
    return std::exchange(g_longValuesByExpat, byExpat);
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
        return Result<>::failure(placedText(path, parsed.error));
    return parsed;
}

Result<> XmlDocument::loadBytes(const QByteArray &bytes)
{
    m_doc = std::make_unique<XmlNode>(XmlNode::Document);
    if (bytes.size() > MaxFileSize)
        return Result<>::failure(tooLarge(bytes.size(), MaxFileSize));
    auto doc = std::make_unique<XmlNode>(XmlNode::Document);
    ShortenedDocument shortened;
    if (!g_longValuesByExpat && takeOutLongValues(bytes, shortened)
        && parseInto(*doc, shortened.bytes, &shortened.values, nullptr)) {
        m_doc = std::move(doc);
        return Result<>::success();
    }
    // A refused document is read again as it is, so that the message says where it fails.
    doc = std::make_unique<XmlNode>(XmlNode::Document);
    QString error;
    if (!parseInto(*doc, bytes, nullptr, &error))
        return Result<>::failure(error);
    m_doc = std::move(doc);
    return Result<>::success();
}

QByteArray XmlDocument::toBytes() const
{
    QString out;
    for (const auto &c : m_doc->children) {
        writeNode(out, *c);
        // Line breaks outside the root are not content, so they do not come back as text on
        // reading.
        out += QLatin1String("\r\n");
    }
    // No declaration is written; XML without one is read as UTF-8.
    return out.toUtf8();
}

Result<> XmlDocument::saveFile(const QString &path, bool ownerOnly) const
{
    return writeFileAtomic(path, toBytes(), ownerOnly);
}

#include "compiler/Bank2.h"

#include "compiler/Bytes.h"
#include "core/ConfigFile.h"
#include "core/Decimal.h"
#include "base/TextRules.h"
#include "base/Xml.h"

#include <bit>

namespace {

QString attributeOr(const XmlElement &row, const char *name, const QString &fallback = {})
{
    return row.attribute(QLatin1String(name)).value_or(fallback);
}

// No trimming and no case folding: y or a padded Y counts as off, unlike ReadOnly, which goes
// through folded.
bool exactlyY(const XmlElement &row, const char *name)
{
    return row.attribute(QLatin1String(name)) == QStringLiteral("Y");
}

// A missing or unreadable number gives 0, and a negative one wraps: -1 becomes 4294967295.
quint32 integerAttribute(const XmlElement &row, const char *name)
{
    qint32 value = 0;
    if (const auto text = row.attribute(QLatin1String(name)))
        readInteger(*text, value);
    return quint32(value);
}

QString folded(const XmlElement &row, const char *name)
{
    return trimLow(attributeOr(row, name)).toUpper();
}

// Expects text already trimmed and upper-cased by folded; an unknown or missing type is taken as
// integer.
quint32 dataType(const QString &type)
{
    if (type == QLatin1String("FLOAT"))
        return 6;
    if (type == QLatin1String("DIGITAL (BIT)"))
        return 2;
    return 4;
}

quint16 operation(const QString &conversion)
{
    if (conversion == QLatin1String("INT TO FLOAT"))
        return 1;
    if (conversion == QLatin1String("FLOAT TO INT"))
        return 2;
    return 0;
}

float factor(const std::optional<QString> &text, QChar separator)
{
    if (!text)
        return 1.0f;
    const QString f = trimLow(*text).toUpper();
    if (f == QLatin1String("NONE"))
        return 1.0f;
    float value = 1.0f;
    Str_To_Float_Sep(f, separator, value); // leaves 1.0 for a text that is no number
    return value;
}

TIEC61850_Var readVariable(const XmlElement &row, QChar separator)
{
    TIEC61850_Var v;
    v.Name = attributeOr(row, "Name");
    v.Data_Type = dataType(folded(row, "Type"));
    // A digital variable gets length 1, whatever its Length attribute says.
    v.Length = v.Data_Type == 2 ? 1 : integerAttribute(row, "Length");
    v.Read_Only = folded(row, "ReadOnly") == QLatin1String("Y") ? 1 : 0;
    v.Position = integerAttribute(row, "Position");
    v.Start_Bit = integerAttribute(row, "StartBit");
    v.Operation = operation(folded(row, "Conversion"));
    v.Multiplication_Factor = factor(row.attribute(QStringLiteral("MultiplicationFactor")), separator);
    v.Options = quint16((exactlyY(row, "Swap") ? 1 : 0) | (exactlyY(row, "SwapWord") ? 2 : 0));
    return v;
}

// The enabled rows of a list document: children of its first element, any name;
// numbers, when given, receives each row's 1-based place among the children.
void enabledChildren(const XmlDocument &doc, QList<XmlElement> &rows, QList<int> *numbers)
{
    const XmlElement list = doc.root();
    if (list.isNull())
        return;
    const QList<XmlElement> children = list.children();
    for (int n = 0; n < children.size(); ++n) {
        // Skipped rows still count in the numbering: children with Enable Y, N, Y yield the
        // numbers 1 and 3.
        if (!exactlyY(children[n], "Enable"))
            continue;
        rows.append(children[n]);
        if (numbers)
            numbers->append(n + 1);
    }
}

void readVariables(const QList<XmlElement> &rows, TIEC61850 &model)
{
    const QChar separator = Get_Decimal_Separator();
    for (const XmlElement &row : rows)
        model.Variables.append(readVariable(row, separator));
    model.Var_Number = quint32(model.Variables.size());
}

quint32 utf8Size(const QByteArray &utf8)
{
    return quint32(utf8.size());
}

// Texts that take the empty-string byte's address when they are empty.
void placeText(bool empty, quint32 length, quint32 &address, quint32 a, quint32 e, quint32 &d)
{
    // An empty text takes no room: it points at the zero byte at offset e and d stays put.
    // Otherwise length must include the terminator, so the key abc at d = 119 moves d to 123.
    if (empty) {
        address = a + e;
    } else {
        address = a + d;
        d += length;
    }
}

// Returns the image's size from the header on.
quint32 assignAddresses(TIEC61850 &m, quint32 a)
{
    TTLS_Bank &t = m.TLS_Data;
    t.Known_Cert_Add = a + kBank2HeaderSize;
    quint32 d = kBank2HeaderSize + (knownListWritten(m) ? 8 * t.Known_Cert_Num : 0);
    m.Var_Add = a + d;
    const quint32 e = d + 32 * m.Var_Number;
    d = e + 1;
    placeText(t.key.isEmpty(), t.Key_Length, t.key_add, a, e, d);
    t.Key_Password_Add = 0;
    if (!t.Key_Password.isEmpty()) {
        t.Key_Password_Add = a + d;
        d += utf8Size(t.Key_Password) + 1;
    }
    for (TTLS_Certificate *c : {&t.Server_Cert, &t.Root_Cert})
        placeText(c->Certificate.isEmpty(), c->Certificate_Length, c->Certificate_Add, a, e, d);
    m.Password_Add = 0;
    if (!m.Password.isEmpty()) {
        m.Password_Add = a + d;
        d += quint32(m.Password.size()) + 1;
    }
    if (knownListWritten(m)) {
        for (TTLS_Certificate &c : t.Known_Cert) {
            c.Certificate_Add = a + d;
            if (!c.Certificate.isEmpty())
                d += c.Certificate_Length;
        }
    }
    for (TIEC61850_Var &v : m.Variables) {
        v.Name_Add = a + d;
        if (!v.Name.isEmpty())
            d += quint32(v.Name.size()) + 1;
    }
    return d;
}

int putHeader(const TIEC61850 &m, QByteArray &buffer, int p)
{
    const TTLS_Bank &t = m.TLS_Data;
    putLe16(buffer, p, m.port);
    // Lengths go out without the terminator, so an empty text shows 0. The count is 0 when the
    // known list is not written, even if the model holds certificates, because no table follows
    // the header then.
    const quint32 fields[] = {m.TLS_Enable,
                              t.key_add,
                              t.Key_Length - 1,
                              t.Key_Password_Add,
                              t.Server_Cert.Certificate_Add,
                              t.Server_Cert.Certificate_Length - 1,
                              t.Root_Cert.Certificate_Add,
                              t.Root_Cert.Certificate_Length - 1,
                              knownListWritten(m) ? t.Known_Cert_Num : 0,
                              t.Known_Cert_Add,
                              m.Password_Add,
                              m.Var_Number,
                              m.Var_Add};
    // The 16-bit port and 13 words of 4 bytes make 54 bytes, which must equal kBank2HeaderSize.
    p += 2;
    for (quint32 f : fields) {
        putLe32(buffer, p, f);
        p += 4;
    }
    return p;
}

int putVariable(const TIEC61850_Var &v, QByteArray &buffer, int p)
{
    // Seven words and two 16-bit values make the 32 bytes per variable that assignAddresses
    // counts. bit_cast keeps the float's bit pattern: 1.0 is stored as 0x3F800000.
    const quint32 fields[] = {v.Name_Add,
                              v.Data_Type,
                              v.Position,
                              v.Start_Bit,
                              v.Length,
                              v.Read_Only,
                              std::bit_cast<quint32>(v.Multiplication_Factor)};
    for (quint32 f : fields) {
        putLe32(buffer, p, f);
        p += 4;
    }
    putLe16(buffer, p, v.Operation);
    putLe16(buffer, p + 2, v.Options);
    return p + 4;
}

// A missing file, or one that cannot be read, leaves the document empty: no rows.
FileResult readListFile(const QString &path, TIEC61850 &model, QList<int> *rowNumbers,
                        void (*readFrom)(const XmlDocument &, TIEC61850 &, QList<int> *))
{
    XmlDocument doc;
    bool present = false;
    const FileResult loaded = loadConfigFile(path, doc, present);
    readFrom(doc, model, rowNumbers);
    return loaded;
}

} // namespace

void Reset_Server_Model(TIEC61850 &model)
{
    model = TIEC61850();
}

FileResult Read_Variables(const QString &path, TIEC61850 &model, QList<int> *rowNumbers)
{
    return readListFile(path, model, rowNumbers, readVariablesFrom);
}

void readVariablesFrom(const XmlDocument &doc, TIEC61850 &model, QList<int> *rowNumbers)
{
    model.Variables.clear();
    model.Var_Number = 0;
    if (rowNumbers)
        rowNumbers->clear();
    QList<XmlElement> rows;
    enabledChildren(doc, rows, rowNumbers);
    readVariables(rows, model);
}

FileResult Read_Known_Certs(const QString &path, TIEC61850 &model, QList<int> *rowNumbers)
{
    return readListFile(path, model, rowNumbers, readKnownCertsFrom);
}

void readKnownCertsFrom(const XmlDocument &doc, TIEC61850 &model, QList<int> *rowNumbers)
{
    TTLS_Bank &t = model.TLS_Data;
    t.Known_Cert.clear();
    t.Known_Cert_Num = 0;
    if (rowNumbers)
        rowNumbers->clear();
    QList<XmlElement> rows;
    enabledChildren(doc, rows, rowNumbers);
    for (const XmlElement &row : rows) {
        TTLS_Certificate c;
        c.Certificate = row.attributeUtf8(QStringLiteral("Certificate")).value_or(QByteArray());
        c.Certificate_Length = utf8Size(c.Certificate) + 1;
        t.Known_Cert.append(c);
    }
    t.Known_Cert_Num = quint32(t.Known_Cert.size());
}

bool knownListWritten(const TIEC61850 &model)
{
    // Both flags must be exactly 1; any other number counts as off. assignAddresses, putHeader and
    // Layout_Bank2 all ask here, so table, count and addresses agree.
    return model.TLS_Enable == 1 && model.TLS_Data.Known_Cert_En == 1;
}

int Put_Lead_In(const QString &ntpServerText, QByteArray &buffer, int position)
{
    // The zeros go first, so a shorter text is followed by zeros up to 1024 bytes. That size is
    // also the distance from kBank2LoadAddress to kBank2HeaderAddress, which puts the header at
    // its address.
    putZeros(buffer, position, kLeadInSize);
    putLow8(buffer, position, ntpServerText, kLeadInSize);
    return position + kLeadInSize;
}

int Put_UTF8_Text(const QByteArray &utf8, QByteArray &buffer, int position)
{
    if (utf8.isEmpty())
        return position;
    putBytes(buffer, position, utf8);
    putZeros(buffer, position + int(utf8.size()), 1);
    return position + int(utf8.size()) + 1;
}

int Put_Byte_Text(const QString &text, QByteArray &buffer, int position)
{
    if (text.isEmpty())
        return position;
    const int n = int(text.size());
    putLow8(buffer, position, text, n);
    putZeros(buffer, position + n, 1);
    return position + n + 1;
}

int Layout_Bank2(TIEC61850 &model, quint32 base, QByteArray &buffer, int position)
{
    // Counts and lengths follow the lists and texts, so addresses and bytes cannot disagree.
    TTLS_Bank &tls = model.TLS_Data;
    model.Var_Number = quint32(model.Variables.size());
    tls.Known_Cert_Num = quint32(tls.Known_Cert.size());
    tls.Key_Length = utf8Size(tls.key) + 1;
    for (TTLS_Certificate *c : {&tls.Server_Cert, &tls.Root_Cert})
        c->Certificate_Length = utf8Size(c->Certificate) + 1;
    for (TTLS_Certificate &c : tls.Known_Cert)
        c.Certificate_Length = utf8Size(c.Certificate) + 1;
    // Room for the whole image at once: its certificates would otherwise be copied as it grows.
    buffer.reserve(position + qsizetype(assignAddresses(model, base)));
    const TTLS_Bank &t = model.TLS_Data;
    int p = putHeader(model, buffer, position);
    if (knownListWritten(model)) {
        for (const TTLS_Certificate &c : t.Known_Cert) {
            putLe32(buffer, p, c.Certificate_Add);
            putLe32(buffer, p + 4, c.Certificate_Length - 1);
            p += 8;
        }
    }
    for (const TIEC61850_Var &v : model.Variables)
        p = putVariable(v, buffer, p);
    putZeros(buffer, p, 1);
    p += 1;
    for (const QByteArray *text :
         {&t.key, &t.Key_Password, &t.Server_Cert.Certificate, &t.Root_Cert.Certificate})
        p = Put_UTF8_Text(*text, buffer, p);
    p = Put_Byte_Text(model.Password, buffer, p);
    if (knownListWritten(model))
        for (const TTLS_Certificate &c : t.Known_Cert)
            p = Put_UTF8_Text(c.Certificate, buffer, p);
    for (const TIEC61850_Var &v : model.Variables)
        p = Put_Byte_Text(v.Name, buffer, p);
    return p;
}

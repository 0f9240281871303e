/*
 * Turns the places that differences and findings name, such as an element or a row and its field,
 * into the labels the user sees. labelledPlace splits the place, fieldLabel finds the field in
 * kLabels through lookUp and takes its text from the table, and a field without a label keeps its
 * own name. fieldLabelIndex gives the result of the same search as a bare text number.
 */
#include "core/FieldLabels.h"

#include "core/CoreTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QRegularExpression>

namespace {

struct Label
{
    const char *file;
    const char *field;
    int text;
    bool octets = false; // an address: its elements end in 1 to 4
};

constexpr const char *kParGen = "ParGen.xml";
constexpr const char *kVariables = "IEC61850_Variables.xml";
constexpr const char *kKnown = "TLS_Known_Cert.xml";

// The form's labels and the grids' headers.
const Label kLabels[] = {
    {kParGen, "Eth_Conn_Device_Name", 1933},
    {kParGen, "Eth_Conn_DHCP_Cable", 1935},
    {kParGen, "Eth_Conn_DHCP_WiFi", 1937},
    {kParGen, "Eth_Conn_Enable_DNS", 1939},
    {kParGen, "Eth_Conn_Primary_DNS", 1941, true},
    {kParGen, "Eth_Conn_Secondary_DNS", 1946, true},
    {kParGen, "IEC61850_Server_IP", 591, true},
    {kParGen, "IEC61850_Server_SM", 596, true},
    {kParGen, "IEC61850_Server_EN_GAT", 601},
    {kParGen, "IEC61850_Server_GAT", 601, true},
    {kParGen, "IEC61850_Server_Port", 407},
    {kParGen, "IEC61850_Server_Password", 409},
    {kParGen, "IEC61850_Server_Name_Of_Server", 1959},
    {kParGen, "TLS_Server_Enable", 412},
    {kParGen, "TLS_Server_Key", 414},
    {kParGen, "TLS_Server_Key_Password", 416},
    {kParGen, "TLS_Server_Server_Certificate", 418},
    {kParGen, "TLS_Server_Root_Certificate", 420},
    {kParGen, "TLS_Server_Enable_Known_Cert", 422},
    {kParGen, "SERIAL_SERIAL", 523},
    {kParGen, "SERIAL_BAUDRATE", 525},
    {kParGen, "SERIAL_PARITY", 527},
    {kParGen, "SERIAL_STOPBITS", 529},
    {kParGen, "NTP_Server_URL", 1917},
    {kParGen, "NTP_Poll_Time", 1919},
    {kVariables, "Enable", 915},
    {kVariables, "Name", 916},
    {kVariables, "Type", 917},
    {kVariables, "Length", 918},
    {kVariables, "ReadOnly", 919},
    {kVariables, "Position", 920},
    {kVariables, "StartBit", 932},
    {kVariables, "Conversion", 933},
    {kVariables, "MultiplicationFactor", 934},
    {kVariables, "Swap", 942},
    {kVariables, "SwapWord", 943},
    {kVariables, "Mnemonic", 921},
    {kKnown, "Enable", 815},
    {kKnown, "Certificate", 816},
    {kKnown, "Mnemonic", 817},
};

struct Found
{
    // Stays -1 when no label matches; fieldLabel tests for it and fieldLabelIndex hands it on.
    int text = -1;
    QChar octet; // of an address
};

Found lookUp(const QString &file, const QString &field)
{
    for (const Label &l : kLabels) {
        // The file decides between equal field names: Enable is text 915 for the variables and 815
        // for the known certificates.
        if (file != QLatin1String(l.file))
            continue;
        if (field == QLatin1String(l.field))
            return {l.text, {}};
        // An empty field gives a null character, which fails the range test, so chopped is not
        // called on it. IEC61850_Server_IP3 ends in 3 and the rest matches IEC61850_Server_IP,
        // which gives text 591 with octet 3.
        const QChar last = field.isEmpty() ? QChar() : field.back();
        if (l.octets && last >= u'1' && last <= u'4' && field.chopped(1) == QLatin1String(l.field))
            return {l.text, last};
    }
    return {};
}

QString fieldLabel(const TextTable &texts, const QString &file, const QString &field)
{
    const Found f = lookUp(file, field);
    if (f.text < 0)
        return {};
    // Both values go in with one arg call, so a percent sign and digit inside the label are not
    // taken for the octet's place.
    return f.octet.isNull() ? texts.text(f.text) : texts.text(1376).arg(texts.text(f.text), QString(f.octet));
}

// A row by its number in the user's words; a row named by its Name stays as it is.
QString shownRow(const TextTable &texts, const QString &row)
{
    bool numbered = false;
    // "row 3" gives 3; when the rest is not a number, numbered stays false and the text is
    // returned unchanged.
    const int n = row.startsWith(QLatin1String("row ")) ? row.mid(4).toInt(&numbered) : 0;
    return numbered ? formatText(texts.text(CoreText::Row), {QString::number(n)}) : row;
}

} // namespace

int fieldLabelIndex(const QString &file, const QString &field)
{
    return lookUp(file, field).text;
}

QString labelledPlace(const TextTable &texts, const QString &file, const QString &where)
{
    // A place in this file is a bare element name, so it is looked up whole and not split into row
    // and field.
    if (file == QLatin1String(kParGen)) {
        const QString label = fieldLabel(texts, file, where);
        return label.isEmpty() ? where : label;
    }
    // A rule's row and field, as validationFindingPlace names them in English.
    static const QRegularExpression rowField(QStringLiteral("^row (\\d+): (.+)$"));
    // Tried before the split below, which would also match "row 3: Length" but leave its "row 3"
    // in English. Here 3 and the label of Length are put into the translated pattern.
    if (const QRegularExpressionMatch m = rowField.match(where); m.hasMatch()) {
        const QString label = fieldLabel(texts, file, m.captured(2));
        return formatText(texts.text(CoreText::RowField),
                          {m.captured(1), label.isEmpty() ? m.captured(2) : label});
    }
    // The lists' fields follow the row's name, which may hold ": ".
    const qsizetype cut = where.lastIndexOf(QLatin1String(": "));
    // Without a field the place is a whole row, as for one moved, added or removed.
    if (cut < 0)
        return shownRow(texts, where);
    const QString label = fieldLabel(texts, file, where.mid(cut + 2));
    return label.isEmpty() ? where
                           : formatText(texts.text(CoreText::NamedRowField), {where.left(cut), label});
}

/*
 * Reads the variable list from its XML file into a fixed set of kVariableRows rows, writes it
 * back, and checks the rows against the editor's rules. One attribute table drives both reading
 * and writing, so the two directions agree on names and fields. Writing and checking both end at
 * the first row with a blank Name, so what is checked is what gets stored. Findings are collected
 * for the whole list; the single-result check takes the first of them, and the message function
 * turns it into text.
 */
#include "core/VariableList.h"

#include "core/ConfigFile.h"
#include "core/Validation.h"
#include "base/TextRules.h"
#include "base/Xml.h"
#include "text/TextTable.h"

namespace {

using R = TIEC61850_Var_Row;

struct Attribute
{
    const char *name;
    QString R::*field;
    const char *missing; // the field's value when the attribute is missing
};

const Attribute kAttributes[] = {
    {"Enable", &R::Enable, "Y"},
    {"Name", &R::Name, ""},
    {"Type", &R::Type, ""},
    {"Length", &R::Length, ""},
    {"ReadOnly", &R::ReadOnly, "N"},
    {"Position", &R::Position, ""},
    {"StartBit", &R::StartBit, ""},
    {"Conversion", &R::Conversion, ""},
    {"MultiplicationFactor", &R::MultiplicationFactor, ""},
    {"Swap", &R::Swap, "N"},
    {"SwapWord", &R::SwapWord, "N"},
    {"Mnemonic", &R::Mnemonic, ""},
};

// variablesFromCsv fills its unused rows the same way, so the two must change together.
QList<TIEC61850_Var_Row> resetRows()
{
    TIEC61850_Var_Row empty;
    empty.Enable = QStringLiteral("Y");
    return QList<TIEC61850_Var_Row>(kVariableRows, empty);
}

// Anything that is not a whole number counts as -1.
int integerOrMinusOne(const QString &text)
{
    // Empty text, letters or a number too large for int all give -1, which lies below both ranges
    // checkRow tests, so one comparison refuses them along with real negatives.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : -1;
}

// Every rule a row fails, in the editor's order.
void checkRow(const TIEC61850_Var_Row &r, int row, QList<ValidationFinding> &found)
{
    const auto fail = [&](const char *attribute, int index) {
        found.append({QStringLiteral("IEC61850_Variables.xml"), row, QLatin1String(attribute), index});
    };
    const int length = integerOrMinusOne(r.Length);
    if (length < 1 || length > 4)
        fail("Length", 941);
    const int position = integerOrMinusOne(r.Position);
    if (position < 0 || position >= NByte_IN)
        fail("Position", 930);
    if (r.Type == u"Digital (Bit)" && isBlankLow(r.StartBit))
        fail("StartBit", 938);
    if (isBlankLow(r.Conversion))
        fail("Conversion", 939);
    // NONE in any letter case stands for no factor; otherwise only whether the text parses
    // matters, and the parsed value is dropped.
    if (trimLow(r.MultiplicationFactor.toUpper()) != u"NONE") {
        float factor = 1.0f;
        if (!Str_To_Float_Sep(r.MultiplicationFactor, Get_Decimal_Separator(), factor))
            fail("MultiplicationFactor", 940);
    }
}

} // namespace

QList<TIEC61850_Var_Row> variableRowsFromDocument(const XmlDocument &doc)
{
    QList<TIEC61850_Var_Row> rows = resetRows();
    const XmlElement list = doc.root();
    const QList<XmlElement> children = list.children();
    // Children are matched by place, not by element name: those past kVariableRows are ignored,
    // and rows without a child keep their reset values.
    for (int n = 0; n < children.size() && n < kVariableRows; ++n)
        for (const Attribute &a : kAttributes)
            rows[n].*a.field =
                children[n].attribute(QLatin1String(a.name)).value_or(QString::fromLatin1(a.missing));
    return rows;
}

FileResult loadVariableList(const QString &path, QList<TIEC61850_Var_Row> &rows)
{
    // Done before the file is opened, so a missing or unreadable file leaves reset rows, not the
    // caller's old ones.
    rows = resetRows();
    XmlDocument doc;
    bool found = false;
    if (const FileResult r = loadConfigFile(path, doc, found); !r.ok || !found)
        return r;
    rows = variableRowsFromDocument(doc);
    return FileResult::success();
}

QList<QPair<QString, QString>> variableRowAttributes(const TIEC61850_Var_Row &row)
{
    QList<QPair<QString, QString>> list;
    for (const Attribute &a : kAttributes)
        list.append({QString::fromLatin1(a.name), row.*a.field});
    return list;
}

void buildVariableList(XmlDocument &doc, const QList<TIEC61850_Var_Row> &rows)
{
    XmlElement list = doc.createRoot(QStringLiteral("IEC61850_Variables"));
    // With the names A, blank, C only A is written; an empty list still gets its root element.
    for (int n = 0; n < rows.size() && n < kVariableRows; ++n) {
        if (isBlankLow(rows[n].Name))
            break;
        XmlElement row = list.addChild(QStringLiteral("row"));
        for (const auto &[name, value] : variableRowAttributes(rows[n]))
            row.setAttribute(name, value);
    }
}

FileResult saveVariableList(const QString &path, const QList<TIEC61850_Var_Row> &rows)
{
    XmlDocument doc;
    buildVariableList(doc, rows);
    return saveConfigFile(doc, path);
}

QList<ValidationFinding> variableFindings(const QList<TIEC61850_Var_Row> &rows)
{
    QList<ValidationFinding> found;
    for (int n = 0; n < rows.size(); ++n) {
        const TIEC61850_Var_Row &r = rows[n];
        if (isBlankLow(r.Name))
            break;
        // A row that is not enabled is skipped but still counted, so n + 1 stays the row's place
        // in the list.
        if (trimLow(r.Enable) == u"Y")
            checkRow(r, n + 1, found);
    }
    return found;
}

ValidationResult Controllo_dati(const QList<TIEC61850_Var_Row> &rows)
{
    const QList<ValidationFinding> found = variableFindings(rows);
    return found.isEmpty() ? ValidationResult::pass() : found.first().result();
}

QString validationMessage(const TextTable &texts, const ValidationResult &result, const QString &where)
{
    if (result.ok)
        return QString();
    QString message = texts.text(result.messageIndex);
    // Row 0 marks a finding tied to no row, such as those of ParGen.xml, so its text stands alone.
    if (result.row == 0)
        return message;
    // This text gets the highest position checkRow accepts, from the same constant.
    if (result.messageIndex == 930)
        message += QString::number(NByte_IN - 1);
    // No separator is added around where, so the caller's text must bring its own.
    return texts.text(929) + QString::number(result.row) + where + message;
}

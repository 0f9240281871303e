#include "core/VariableList.h"

#include "core/ConfigFile.h"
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

QList<TIEC61850_Var_Row> resetRows()
{
    TIEC61850_Var_Row empty;
    empty.Enable = QStringLiteral("Y");
    return QList<TIEC61850_Var_Row>(kVariableRows, empty);
}

// Anything that is not a whole number counts as -1.
int integerOrMinusOne(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : -1;
}

ValidationResult checkRow(const TIEC61850_Var_Row &r, int row)
{
    const int length = integerOrMinusOne(r.Length);
    if (length < 1 || length > 4)
        return ValidationResult::fail(941, row);
    const int position = integerOrMinusOne(r.Position);
    if (position < 0 || position >= NByte_IN)
        return ValidationResult::fail(930, row);
    if (r.Type == u"Digital (Bit)" && isBlankLow(r.StartBit))
        return ValidationResult::fail(938, row);
    if (isBlankLow(r.Conversion))
        return ValidationResult::fail(939, row);
    if (trimLow(r.MultiplicationFactor.toUpper()) != u"NONE") {
        float factor = 1.0f;
        if (!Str_To_Float_Sep(r.MultiplicationFactor, Get_Decimal_Separator(), factor))
            return ValidationResult::fail(940, row);
    }
    return ValidationResult::pass();
}

} // namespace

FileResult loadVariableList(const QString &path, QList<TIEC61850_Var_Row> &rows)
{
    rows = resetRows();
    XmlDocument doc;
    bool found = false;
    if (const FileResult r = loadConfigFile(path, doc, found); !r.ok || !found)
        return r;
    const XmlElement list = doc.root();
    const QList<XmlElement> children = list.children();
    for (int n = 0; n < children.size() && n < kVariableRows; ++n)
        for (const Attribute &a : kAttributes)
            rows[n].*a.field = children[n].attribute(QLatin1String(a.name))
                                   .value_or(QString::fromLatin1(a.missing));
    return FileResult::success();
}

QList<QPair<QString, QString>> variableRowAttributes(const TIEC61850_Var_Row &row)
{
    QList<QPair<QString, QString>> list;
    for (const Attribute &a : kAttributes)
        list.append({QString::fromLatin1(a.name), row.*a.field});
    return list;
}

FileResult saveVariableList(const QString &path, const QList<TIEC61850_Var_Row> &rows)
{
    XmlDocument doc;
    XmlElement list = doc.createRoot(QStringLiteral("IEC61850_Variables"));
    for (int n = 0; n < rows.size() && n < kVariableRows; ++n) {
        if (isBlankLow(rows[n].Name))
            break;
        XmlElement row = list.addChild(QStringLiteral("row"));
        for (const auto &[name, value] : variableRowAttributes(rows[n]))
            row.setAttribute(name, value);
    }
    return saveConfigFile(doc, path);
}

ValidationResult Controllo_dati(const QList<TIEC61850_Var_Row> &rows)
{
    for (int n = 0; n < rows.size(); ++n) {
        const TIEC61850_Var_Row &r = rows[n];
        if (isBlankLow(r.Name))
            break;
        if (trimLow(r.Enable) != u"Y")
            continue;
        if (const ValidationResult result = checkRow(r, n + 1); !result.ok)
            return result;
    }
    return ValidationResult::pass();
}

QString validationMessage(const TextTable &texts, const ValidationResult &result, const QString &where)
{
    if (result.ok)
        return QString();
    QString message = texts.text(result.messageIndex);
    if (result.row == 0)
        return message;
    if (result.messageIndex == 930)
        message += QString::number(NByte_IN - 1);
    return texts.text(929) + QString::number(result.row) + where + message;
}

/*
 * Translates an image place from its fixed English text by exact lookup in tables that pair each
 * text with a number in the text table. Whole fields are tried first, then the two prefixes of
 * list entries, whose remainder is split into the entry's name and its field. A place that matches
 * nothing comes back unchanged, so a caller gets something to show in either case.
 */
#include "compiler/DeviceLabels.h"

#include "compiler/Bank1Layout.h"
#include "text/Message.h"
#include "text/TextTable.h"

namespace {

struct Label
{
    const char *where;
    int text;
};

// Bank 1's fields, then the values bank 2 carries once.
constexpr Label kFields[] = {
    {Bank1::IpAddress.label, 2910},
    {Bank1::SubnetMask.label, 2911},
    {Bank1::Gateway.label, 2912},
    {Bank1::NtpText.label, 2913},
    {Bank1::PollTime.label, 2914},
    {Bank1::BaudRate.label, 2915},
    {Bank1::Parity.label, 2916},
    {Bank1::StopBits.label, 2917},
    {Bank1::DataBits.label, 2918},
    {Bank1::NetworkFlags.label, 2919},
    {Bank1::DeviceName.label, 2920},
    {Bank1::SecondaryDns.label, 2921},
    {Bank1::ServerName.label, 2922},
    {Bank1::PrimaryDns.label, 2923},
    {Bank1::Bank2Header.label, 2924},
    {Bank1::SerialLine.label, 2925},
    {Bank1::VersionText.label, 2926},
    {"NTP server text", 2927},
    {"IEC 61850 port", 2928},
    {"TLS enable", 2929},
    {"server key", 2930},
    {"server key password", 2931},
    {"server certificate", 2932},
    {"root certificate", 2933},
    {"IEC 61850 password", 2934},
};

// The fields of a list's entry.
constexpr Label kEntryFields[] = {
    {"type", 2937},   {"position", 2938},  {"start bit", 2939},  {"length", 2940},     {"read-only", 2941},
    {"factor", 2942}, {"operation", 2943}, {"swap bytes", 2944}, {"swap words", 2945}, {"text", 2946},
};

template<size_t N>
int textOf(const Label (&labels)[N], const QString &where)
{
    for (const Label &l : labels)
        if (where == QLatin1String(l.where))
            return l.text;
    // The tables hold only positive numbers, so callers test for a negative result.
    return -1;
}

// "a: length": the entry's name, which may hold ": ", and its field by its label.
QString entry(const TextTable &texts, int kind, const QString &rest)
{
    // For "a: b: length" the last cut gives the name "a: b" and the field "length", text 2940.
    // When the part after the cut is no known field, the whole rest is taken as the name.
    const qsizetype cut = rest.lastIndexOf(QLatin1String(": "));
    const int field = cut < 0 ? -1 : textOf(kEntryFields, rest.mid(cut + 2));
    if (field < 0)
        return formatText(texts.text(kind), {rest});
    return formatText(texts.text(2901), {formatText(texts.text(kind), {rest.left(cut)}), texts.text(field)});
}

} // namespace

QString deviceFieldLabel(const TextTable &texts, const QString &where)
{
    if (const int text = textOf(kFields, where); text >= 0)
        return texts.text(text);
    // Each prefix ends in a space, so "variables" is not taken for an entry.
    for (const auto &[prefix, kind] :
         {std::pair{QLatin1String("variable "), 2935}, std::pair{QLatin1String("known certificate "), 2936}})
        if (where.startsWith(prefix))
            return entry(texts, kind, where.mid(prefix.size()));
    return where;
}

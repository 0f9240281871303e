/*
 * Draws the device's data array as text and as an SVG picture, showing which variables occupy each
 * byte. Both drawings start from dataArrayUse, which walks the variables once and collects, byte
 * by byte, the rows found there and whether two of them claim the same bit. Rows are the link
 * between the parts: a byte stores row numbers, and the legend and colours are looked up by them.
 * No state outlives a call.
 */
#include "lint/DataArrayMap.h"

#include "base/TerminalText.h"
#include "core/VariableList.h"
#include "lint/LintTexts.h"
#include "text/Message.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace {

// Bytes per line in both drawings; the header, the offsets and the cell positions are all derived
// from it.
constexpr int kBytesPerLine = 32;
constexpr int kCell = 16;
// Pixels left of the grid for the offset labels; the legend starts at the same x.
constexpr int kMargin = 40;

QString legendEntry(const LintVariable &v)
{
    // One pass: a Name holding "%3" must not take the Position.
    return tx(LintText::MapRow, {QString::number(v.row), v.value.Name, QString::number(v.value.Position),
                                 QString::number(v.value.Length)});
}

QString rowList(const QList<int> &rows)
{
    QStringList s;
    for (int r : rows)
        s.append(QString::number(r));
    return s.join(u' ');
}

QString escaped(const QString &text)
{
    // XML 1.0 forbids most characters below 0x20 even when escaped, so one in a Name would make
    // the whole picture unreadable; tabs and line breaks become spaces too.
    QString s;
    for (QChar c : text)
        s += c.unicode() < 0x20 ? QStringLiteral(" ") : QString(c);
    return s.toHtmlEscaped();
}

} // namespace

// Light colours that neighbours in the list tell apart; red is kept for overlaps.
QString dataArrayColour(int index)
{
    static const char *const palette[] = {"#8dd3c7", "#ffffb3", "#bebada", "#80b1d3", "#fdb462", "#b3de69",
                                          "#fccde5", "#bc80bd", "#ccebc5", "#ffed6f", "#a6cee3", "#b2df8a",
                                          "#cab2d6", "#fdbf6f", "#d9d9d9", "#66c2a5"};
    // The palette has 16 colours and starts again after them: index 16 gets the colour of index 0.
    return QString::fromLatin1(palette[index % std::size(palette)]);
}

QString dataArrayFreeColour()
{
    return QStringLiteral("#f4f4f4");
}

QString dataArrayOverlapColour()
{
    return QStringLiteral("#ff0000");
}

QList<ByteUse> dataArrayUse(const QList<LintVariable> &variables)
{
    QList<ByteUse> bytes(NByte_IN);
    // The bits claimed so far in each byte. Sharing a byte is no overlap by itself: masks 0x01 and
    // 0x02 give two rows and no overlap, and a third variable with 0x01 sets it.
    QList<quint8> taken(NByte_IN, 0);
    for (const LintVariable &v : variables) {
        const qint64 first = firstByte(v.value);
        // A variable that runs past the array's end is counted up to the last byte, which keeps
        // the index within both lists.
        for (qint64 b = first; b < first + byteCount(v.value) && b < NByte_IN; ++b) {
            bytes[b].rows.append(v.row);
            if (taken[b] & bitMask(v.value))
                bytes[b].overlap = true;
            taken[b] |= bitMask(v.value);
        }
    }
    return bytes;
}

QString dataArrayMapText(const QList<LintVariable> &variables)
{
    const QList<ByteUse> bytes = dataArrayUse(variables);
    // Digits for the widest row number, at least two, so that every cell has the same width.
    int width = 2;
    for (const LintVariable &v : variables)
        width = qMax(width, int(QString::number(v.row).size()));
    // Each cell: the row number, then '!' for an overlap or '+' for bits of several rows.
    // The offsets' column is as wide as its header in the language shown.
    const QString header = tx(LintText::MapByteHeader);
    const qsizetype column = qMax(header.size(), qsizetype(4));
    QString out = header.leftJustified(column) + u' ';
    // A cell takes a space, the label and a flag, width + 2 characters; the caption is padded to
    // width + 1 and followed by a space to match.
    for (int c = 0; c < kBytesPerLine; ++c)
        out += QStringLiteral("%1 ").arg(QStringLiteral("+") + QString::number(c), width + 1);
    out += u'\n';
    for (int line = 0; line < NByte_IN; line += kBytesPerLine) {
        out += QStringLiteral("%1").arg(line, 4, 10, QLatin1Char('0')).leftJustified(column) + u' ';
        for (int b = line; b < line + kBytesPerLine && b < NByte_IN; ++b) {
            const ByteUse &u = bytes[b];
            // There is room for one row, the first in list order; the flag tells of others.
            const QString label =
                u.rows.isEmpty() ? QString(width, u'.') : QStringLiteral("%1").arg(u.rows.first(), width);
            // An overlap wins over '+', since a byte with an overlap has several rows as well.
            const QChar flag = u.overlap ? u'!' : u.rows.size() > 1 ? u'+' : u' ';
            out += u' ' + label + flag;
        }
        out += u'\n';
    }
    out += u'\n';
    for (const LintVariable &v : variables)
        out += terminalText(legendEntry(v)) + u'\n';
    // The grid names one row per byte, so each overlapping byte is listed here with all its rows.
    for (int b = 0; b < NByte_IN; ++b)
        if (bytes[b].overlap)
            out += tx(LintText::MapOverlap, {QString::number(b), rowList(bytes[b].rows)}) + u'\n';
    return out;
}

QByteArray dataArrayMapSvg(const QList<LintVariable> &variables)
{
    const QList<ByteUse> bytes = dataArrayUse(variables);
    // Keyed by row because ByteUse holds rows, not list positions; cells and legend thus agree on
    // a colour.
    QHash<int, QString> colours;
    for (int i = 0; i < variables.size(); ++i)
        colours.insert(variables[i].row, dataArrayColour(i));
    // Rounded up, so that a last line that is not full gets its place: 100 bytes would need (100 +
    // 31) / 32 = 4 lines.
    const int lines = (NByte_IN + kBytesPerLine - 1) / kBytesPerLine;
    const int gridHeight = lines * kCell;
    const int width = kMargin + kBytesPerLine * kCell + 20;
    // One legend line of 18 pixels per variable and one more for the overlap colour.
    const int height = gridHeight + 30 + int(variables.size() + 1) * 18;
    QString s = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                               "font-family=\"sans-serif\" font-size=\"11\">\n")
                    .arg(width)
                    .arg(height);
    for (int line = 0; line < lines; ++line)
        s += QStringLiteral("<text x=\"2\" y=\"%1\">%2</text>\n")
                 .arg(line * kCell + 12)
                 .arg(line * kBytesPerLine);
    for (int b = 0; b < NByte_IN; ++b) {
        const ByteUse &u = bytes[b];
        const QString fill = u.overlap          ? dataArrayOverlapColour()
                             : u.rows.isEmpty() ? dataArrayFreeColour()
                                                : colours.value(u.rows.first());
        s += QStringLiteral(
                 "<rect class=\"byte\" data-byte=\"%1\" data-rows=\"%2\" x=\"%3\" y=\"%4\" "
                 "width=\"%5\" height=\"%5\" fill=\"%6\" stroke=\"#ffffff\"><title>%7</title></rect>\n")
                 .arg(b)
                 .arg(rowList(u.rows))
                 .arg(kMargin + (b % kBytesPerLine) * kCell)
                 .arg((b / kBytesPerLine) * kCell)
                 .arg(kCell)
                 .arg(fill)
                 .arg(escaped(u.rows.isEmpty()
                                  ? tx(LintText::MapByteTitle, {QString::number(b)})
                                  : tx(LintText::MapByteRowsTitle, {QString::number(b), rowList(u.rows)})));
    }
    int y = gridHeight + 24;
    for (const LintVariable &v : variables) {
        // The entry holds the Name as typed and must stay the last arg, for the same reason as the
        // title above.
        s += QStringLiteral("<rect class=\"legend\" data-row=\"%1\" x=\"%2\" y=\"%3\" width=\"12\" "
                            "height=\"12\" fill=\"%4\"/>"
                            "<text x=\"%5\" y=\"%6\">%7</text>\n")
                 .arg(v.row)
                 .arg(kMargin)
                 .arg(y - 10)
                 .arg(colours.value(v.row))
                 .arg(kMargin + 18)
                 .arg(y)
                 .arg(escaped(legendEntry(v)));
        y += 18;
    }
    s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"12\" height=\"12\" fill=\"%5\"/>"
                        "<text x=\"%3\" y=\"%4\">%6</text>\n</svg>\n")
             .arg(kMargin)
             .arg(y - 10)
             .arg(kMargin + 18)
             .arg(y)
             .arg(dataArrayOverlapColour(), escaped(tx(LintText::MapOverlapLegend)));
    return s.toUtf8();
}

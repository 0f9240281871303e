/*
 * Builds the title band of a dialog from plain child widgets at fixed positions, and supplies the
 * label helpers it is made with. As no layout manages the labels, their size follows their text
 * only through setLabelText.
 */
#include "widgets/TitleBand.h"

#include "base/BuildConstants.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

// Dark enough for 4.5:1 on the windows' light grounds: the lighter grey of old was 3.4:1.
const QColor kTitleGrey(0x59, 0x59, 0x59);

} // namespace

QColor quietTextColour()
{
    return kTitleGrey;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    // Works on a copy, so the palette's other roles stay; WindowText is the role a QLabel draws
    // its text in.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QLabel *createLabel(QWidget *parent, const QString &objectName, int x, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    return label;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    // Must follow setText, since the size is computed from the current text and font.
    label->adjustSize();
}

void styleCodeLabel(QLabel *label)
{
    QFont f = label->font();
    f.setPixelSize(28);
    label->setFont(f);
    setTextColour(label, kTitleGrey);
}

void styleDescLabel(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    setTextColour(label, kTitleGrey);
}

TitleBand createTitleBand(QWidget *parent, int width)
{
    TitleBand t;
    t.band = new QWidget(parent);
    t.band->setObjectName(QStringLiteral("P_Title"));
    t.band->setGeometry(0, 0, width, kTitleBandHeight);
    t.L_SW_Code = createLabel(t.band, QStringLiteral("L_SW_Code"), 16, 8);
    // The font is set before the text, so that the label is sized for the 28-pixel letters.
    styleCodeLabel(t.L_SW_Code);
    setLabelText(t.L_SW_Code, Build::SoftwareCode);
    // Stays without text here; the caller fills it through setLabelText. Both labels are children
    // of the band, which deletes them.
    t.L_SW_Desc = createLabel(t.band, QStringLiteral("L_SW_Desc"), 16, 42);
    styleDescLabel(t.L_SW_Desc);
    return t;
}

#pragma once

#include <QLabel>
#include <QString>

class QColor;
class QWidget;

// A plain-text label with an object name, placed at (x, y).
QLabel *createLabel(QWidget *parent, const QString &objectName, int x, int y);

// Sets a label's text and sizes the label to it (labels here have no layout).
void setLabelText(QLabel *label, const QString &text);

// The grey title band across the top of a dialog: L_SW_Code shows the
// software code, L_SW_Desc the dialog's subtitle.
struct TitleBand
{
    QWidget *band = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
};
constexpr int kTitleBandHeight = 69;
TitleBand createTitleBand(QWidget *parent, int width);
void styleCodeLabel(QLabel *label);
// Colours through the palette: a style sheet per widget costs at start-up.
void setTextColour(QWidget *widget, const QColor &colour);
// The grey of the windows' quieter texts (titles, configuration lines), readable on their grounds.
QColor quietTextColour();
void styleDescLabel(QLabel *label);

#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

// The text without its mnemonic marks ("&&" stays one "&").
QString withoutMnemonic(const QString &text);
// The smallest caption size that still reads (7 points), in pixels.
int smallestCaptionPixels();
// The font, made smaller in whole pixels, in which the text fits the width,
// but never smaller than smallestCaptionPixels().
QFont fittedFont(const QFont &font, const QString &text, int width);
// The text, or cut with an ellipsis when it is still wider than width in the font.
QString fittedText(const QFont &font, const QString &text, int width);
// Sets a label's text and shrinks its font until the label ends at maxRight;
// a text still too long is cut with an ellipsis and shown whole as the hint.
void setFittedLabelText(QLabel *label, const QString &text, int maxRight);
// The same within the label's own width, its place and size left as they are.
void setFittedLabelTextInPlace(QLabel *label, const QString &text);
// Sets a check box's or radio button's text and hint, shrinking its font until the
// text fits beside the box; a text still too long is cut with an ellipsis and
// shown whole in the hint, above the given one.
class QAbstractButton;
void setFittedCheckText(QAbstractButton *button, const QString &text, const QString &hint);
// Sets the tabs' texts; tabs that do not fit the bar side by side are cut with an
// ellipsis rather than scrolled out of sight, each cut one's whole text its hint.
class QTabWidget;
void setFittedTabTexts(QTabWidget *tabs, const QStringList &texts);
// Shows the text cut with an ellipsis to the width, the whole text as hint when cut.
void setElidedLabelText(QLabel *label, const QString &text, int width);

// Widens the header's sections from their given widths to their texts as far as
// the view has room (the last one stretches); a text still cut shows whole as hint.
class QHeaderView;
void fitHeaderSections(QHeaderView *header, const QList<int> &widths);

#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

// The colour of a tab's keyboard focus frame: the palette's highlight, taken towards the text
// colour until it stands out at 3:1 from both grounds a tab is drawn on.
QColor focusFrameColour(const QPalette &palette);

// The platform's style, but the tab with the keyboard focus is framed solid in focusFrameColour:
// the translucent tint of the usual style all but vanishes on a light tab.
class FocusFrameStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap picture, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Sets the application's style; before the first window, so that every window has it.
void installApplicationStyle();

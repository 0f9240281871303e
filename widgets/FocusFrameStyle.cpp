#include "widgets/FocusFrameStyle.h"

#include "widgets/Buttons.h"
#include "widgets/Contrast.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace {

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

constexpr double kFrameContrast = 3.0;
constexpr int kFrameWidth = 2;
// Inside the tab's own outline, clear of its caption.
constexpr int kFrameInset = 2;

} // namespace

QColor focusFrameColour(const QPalette &palette)
{
    const QColor accent = palette.color(QPalette::Highlight);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    const QColor button = palette.color(QPalette::Button);
    for (int step = 0; step < 10; ++step) {
        const QColor c = mixed(accent, text, step / 10.0);
        if (std::min(contrastRatio(c, window), contrastRatio(c, button)) >= kFrameContrast)
            return c;
    }
    return text;
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    // As the usual style: shown only once the keyboard has moved the focus.
    const bool focused = element == CE_TabBarTab && tab && tab->state.testFlag(State_HasFocus)
                         && tab->state.testFlag(State_KeyboardFocusChange);
    if (!focused)
        return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionTab plain(*tab);
    plain.state.setFlag(State_HasFocus, false);
    QProxyStyle::drawControl(element, &plain, painter, widget);
    qDrawPlainRect(painter, tab->rect.adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset),
                   focusFrameColour(tab->palette), kFrameWidth);
}

QIcon FocusFrameStyle::standardIcon(StandardPixmap picture, const QStyleOption *option,
                                    const QWidget *widget) const
{
    // The platform's style reads the filter boxes' clear picture letting the image reader guess its
    // format, which loads every image format plugin (and libjpeg) at a window's first filter box.
    if (picture == SP_LineEditClearButton)
        if (QIcon stored = storedStylePicture(baseStyle(), picture, 16); !stored.isNull())
            return stored;
    return QProxyStyle::standardIcon(picture, option, widget);
}

void installApplicationStyle()
{
    QApplication::setStyle(new FocusFrameStyle);
}

#include "widgets/CaptionFit.h"

#include "widgets/TitleBand.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Below 7 points a caption is no longer read; past that it is cut with an ellipsis.
constexpr qreal kSmallestCaptionPoints = 7;

} // namespace

QString withoutMnemonic(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain.append(text[i]);
    }
    return plain;
}

int smallestCaptionPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
    return qRound(kSmallestCaptionPoints * dpi / 72);
}

QString fittedText(const QFont &font, const QString &text, int width)
{
    // The same measure as fittedFont's: a text it made fit is never cut for a fraction of a pixel.
    if (QFontMetricsF(font).horizontalAdvance(text) <= width)
        return text;
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

QFont fittedFont(const QFont &font, const QString &text, int width)
{
    QFont f = font;
    int pixels = QFontInfo(f).pixelSize();
    const int smallest = smallestCaptionPixels();
    while (pixels > smallest && QFontMetricsF(f).horizontalAdvance(text) > width) {
        --pixels;
        f.setPixelSize(pixels);
    }
    return f;
}

namespace {

// The label's font and text fitted to the width; the whole text is the hint when cut.
QString fitLabel(QLabel *label, const QString &text, int width)
{
    QFont base = label->parentWidget() ? label->parentWidget()->font() : label->font();
    // A link keeps its underline.
    base.setUnderline(label->font().underline());
    const QFont fitted = fittedFont(base, text, width);
    label->setFont(fitted);
    const QString shown = fittedText(fitted, text, width);
    label->setToolTip(shown == text ? QString() : text);
    return shown;
}

} // namespace

void setFittedLabelText(QLabel *label, const QString &text, int maxRight)
{
    setLabelText(label, fitLabel(label, text, maxRight - label->x()));
}

void setFittedLabelTextInPlace(QLabel *label, const QString &text)
{
    const QMargins m = label->contentsMargins();
    label->setText(fitLabel(label, text, label->width() - m.left() - m.right()));
}

void setFittedCheckText(QAbstractButton *button, const QString &text, const QString &hint)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    const bool radio = button->inherits("QRadioButton");
    const QRect contents = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    const int width = qMin(contents.width(), button->width() - contents.x());
    const QString plain = withoutMnemonic(text);
    const QFont base = button->parentWidget() ? button->parentWidget()->font() : button->font();
    const QFont fitted = fittedFont(base, plain, width);
    button->setFont(fitted);
    const QString shown = fittedText(fitted, plain, width);
    // A cut caption loses its mnemonic; "&" of the text itself stays one.
    button->setText(shown == plain ? text : QString(shown).replace(u'&', QStringLiteral("&&")));
    button->setToolTip(shown == plain ? hint : hint.isEmpty() ? plain : plain + u'\n' + hint);
}

namespace {

// Each tab too narrow for its text has the whole text as hint, after every new layout of the bar.
class TabHints : public QObject
{
public:
    using QObject::QObject;

    static void refresh(QTabBar *bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            const QString text = withoutMnemonic(bar->tabText(i));
            const bool cut = bar->fontMetrics().horizontalAdvance(text) + padding > bar->tabRect(i).width();
            bar->setTabToolTip(i, cut ? text : QString());
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            refresh(static_cast<QTabBar *>(watched));
        return false;
    }
};

} // namespace

void setFittedTabTexts(QTabWidget *tabs, const QStringList &texts)
{
    QTabBar *bar = tabs->tabBar();
    if (!bar->property("fittedTabs").toBool()) {
        bar->setProperty("fittedTabs", true);
        // Tabs scrolled out of sight are missed; cut ones still say what they hold.
        bar->setElideMode(Qt::ElideRight);
        tabs->setUsesScrollButtons(false);
        bar->installEventFilter(new TabHints(bar));
    }
    for (int i = 0; i < texts.size() && i < tabs->count(); ++i)
        tabs->setTabText(i, texts[i]);
    TabHints::refresh(bar);
}

void setElidedLabelText(QLabel *label, const QString &text, int width)
{
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    label->resize(qMin(label->sizeHint().width(), width), label->sizeHint().height());
    label->setToolTip(shown == text ? QString() : text);
}

namespace {

// The width a header section needs for its whole text.
int headerTextWidth(const QHeaderView *header, int section)
{
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString text = header->model()->headerData(section, header->orientation()).toString();
    return header->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

void hintCutHeaders(QHeaderView *header)
{
    QAbstractItemModel *model = header->model();
    for (int i = 0; i < header->count(); ++i) {
        const QString text = model->headerData(i, header->orientation()).toString();
        const bool cut = headerTextWidth(header, i) > header->sectionSize(i);
        if (model->headerData(i, header->orientation(), Qt::ToolTipRole).toString()
            != (cut ? text : QString()))
            model->setHeaderData(i, header->orientation(), cut ? text : QString(), Qt::ToolTipRole);
    }
}

} // namespace

void fitHeaderSections(QHeaderView *header, const QList<int> &widths)
{
    // Sections fitted to their texts would be cut at both ends once a selection made them bold.
    header->setHighlightSections(false);
    const auto *view = qobject_cast<const QAbstractScrollArea *>(header->parentWidget());
    const int last = header->count() - 1;
    // The room inside the frame, a vertical scroll bar's aside: the view need not be laid out yet.
    const int inside =
        view ? view->contentsRect().width() - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
             : header->width();
    // What is left after the last section's text and the given widths of the others.
    int spare = inside - headerTextWidth(header, last);
    for (int i = 0; i < last; ++i)
        spare -= widths.value(i);
    for (int i = 0; i < last; ++i) {
        const int more = qMax(0, headerTextWidth(header, i) - widths.value(i));
        const int given = more <= spare ? more : 0;
        header->resizeSection(i, widths.value(i) + given);
        spare -= given;
    }
    hintCutHeaders(header);
    // The last section stretches with the window: its hint follows.
    if (!header->property("hintsCut").toBool()) {
        header->setProperty("hintsCut", true);
        QObject::connect(header, &QHeaderView::sectionResized, header, [header] { hintCutHeaders(header); });
    }
}

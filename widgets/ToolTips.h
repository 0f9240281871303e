#pragma once

#include <QObject>
#include <QString>

// Qt shows a tooltip as rich text when it looks like markup; table texts and
// names must read as typed. The filter shows every widget's tooltip literally,
// on one line up to kHintWidth pixels, wrapped beyond.
constexpr int kHintWidth = 480;
QString literalToolTip(const QString &text);
class LiteralToolTips : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

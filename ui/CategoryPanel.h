#pragma once

#include <QString>
#include <QWidget>

// A collapsible panel: a header with the title and a chevron, and a content
// area whose controls are placed by position. Clicking the header folds the
// content away or shows it again; the panel's fixed height follows, so a
// column layout restacks the panels without gaps.
class CategoryPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 24;

    explicit CategoryPanel(QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // Content height := bottom edge of its lowest control that is not hidden
    // plus bottomMargin; the panel then measures HeaderHeight more.
    void fitToContent(int bottomMargin);
    int contentHeight() const { return m_contentHeight; }
    int expandedHeight() const { return HeaderHeight + m_contentHeight; }

signals:
    void collapsedChanged(bool collapsed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyHeight();

    QWidget *m_content;
    QString m_title;
    bool m_collapsed = false;
    int m_contentHeight = 0;
};

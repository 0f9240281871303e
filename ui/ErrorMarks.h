#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class EditorGrid;
class QWidget;

// A grid cell (real column, row) whose text breaks a rule, and the rule's message.
struct CellMark
{
    int col = 0;
    int row = 0;
    QString message;
};

// Red frames around the grid's cells that break a rule, each with the rule's message
// as its hint, until the next setMarks: drawn over the grid's own painting.
class CellMarks : public QObject
{
public:
    explicit CellMarks(EditorGrid &grid);
    void setMarks(const QList<CellMark> &marks);
    // Empty for a cell without a mark.
    QString message(int col, int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditorGrid &m_grid;
    QList<CellMark> m_marks;
    bool m_painting = false;
};

// The same around a form's controls: the control's own hint comes back once it is corrected.
class FieldMarks : public QObject
{
public:
    explicit FieldMarks(QObject *parent) : QObject(parent) {}
    ~FieldMarks() override;
    void setMarks(const QList<QPair<QWidget *, QString>> &marks);
    bool isMarked(const QWidget *control) const { return m_marks.contains(control); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Mark
    {
        QPointer<QWidget> control;
        QPointer<QWidget> frame;
        QString ownHint;
    };
    void unmark(const Mark &mark);
    QHash<const QWidget *, Mark> m_marks;
};

#pragma once

#include <QPlainTextEdit>

class QLineEdit;
class QMimeData;

// Keeps characters that no file can hold out of a line edit: whatever the
// user types, pastes or drops is cleaned as it arrives.
void dropXmlForbiddenInput(QLineEdit *edit);

// A plain-text box that gives back exactly the text it was given or that was
// pasted into it whole (CR LF included), and otherwise writes its line breaks in
// the style of the text last given. Characters no file can hold never get in.
class ExactTextBox : public QPlainTextEdit
{
public:
    explicit ExactTextBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // A one-line box shows the first line of its text whole, not the line of the cursor,
    // except while it is typed in; a grey note after it counts the lines it hides.
    void setShowsFirstLine(bool on);
    // The note's text in the window's language, %1 the number of lines hidden.
    void setMoreLinesText(const QString &pattern);
    // "(+N lines)", or empty when the box shows all of its text.
    QString moreLinesNote() const;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void remember(const QString &text);
    void takeLineBreak(const QString &text);
    void showFirstLine();
    void fitOneLine();

    QString m_exact;
    bool m_exactValid = true;
    bool m_setting = false;
    bool m_showsFirstLine = false;
    QString m_moreLinesText;
    bool m_typed = false;
    QString m_lineBreak = QStringLiteral("\n");
};

/*
 * Cleans text on its way into a line edit or a multi-line box, and lets the box return text with
 * its original line breaks. QPlainTextEdit keeps line breaks only as "\n", so ExactTextBox holds
 * the given text beside the document and trusts that copy until textChanged reports an edit. After
 * that, text() rebuilds the string from the document and the last line-break style seen. Typing,
 * pasting and input methods each pass through their own override, which hands the base class a
 * cleaned event or data.
 */
#include "widgets/TextInput.h"

#include "base/TextRules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

void dropXmlForbiddenInput(QLineEdit *edit)
{
    // textEdited reports only the user's changes (typing, paste, drop, input method).
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        // Clean text returns early, because setText would clear the undo history. The setText
        // below does not emit textEdited, so this handler is not entered again.
        if (!hasXmlForbidden(text))
            return;
        // The cursor goes behind the cleaned part of what stood before it: with one forbidden
        // character in the three before the cursor, it lands at 2. It is read before setText,
        // which moves it to the end.
        const int cursor = int(withoutXmlForbidden(text.left(edit->cursorPosition())).size());
        edit->setText(withoutXmlForbidden(text));
        edit->setCursorPosition(cursor);
    });
}

ExactTextBox::ExactTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // Runs inside every change of the document, so whoever wants the exact copy kept must call
    // remember() after the change, not before.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_typed = true;
        if (!m_setting)
            m_exactValid = false;
    });
}

QString ExactTextBox::text() const
{
    if (m_exactValid)
        return m_exact;
    // With "\r\n" as the style, a document "a\nb" comes back as "a\r\nb".
    return toPlainText().replace(QLatin1Char('\n'), m_lineBreak);
}

void ExactTextBox::setText(const QString &text)
{
    m_setting = true;
    setPlainText(text);
    m_setting = false;
    remember(text);
    showFirstLine();
}

void ExactTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString pasted = withoutXmlForbidden(source->text());
    const QTextCursor cursor = textCursor();
    // characterCount() includes the final paragraph separator, so the last cursor position is one
    // less. An empty box has count 1 and selection 0 to 0, so a paste into it also counts as
    // replacing everything. This must be worked out before the paste changes the selection.
    const bool replacesAll =
        cursor.selectionStart() == 0 && cursor.selectionEnd() >= document()->characterCount() - 1;
    QMimeData clean;
    clean.setText(pasted);
    QPlainTextEdit::insertFromMimeData(&clean);
    // Only a paste that makes up the whole text can serve as the exact copy; a partial one just
    // sets the line-break style for the whole text.
    if (replacesAll)
        remember(pasted);
    else
        takeLineBreak(pasted);
    showFirstLine();
}

void ExactTextBox::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts carry control characters as their text; only typed text is cleaned.
    const QString typed = event->text();
    // Cleared here and set by textChanged during the base call, so afterwards it tells whether
    // this key changed the text.
    m_typed = false;
    if (typed.isEmpty() || !typed.at(0).isPrint() || !hasXmlForbidden(typed)) {
        QPlainTextEdit::keyPressEvent(event);
    } else {
        QKeyEvent clean(event->type(), event->key(), event->modifiers(), withoutXmlForbidden(typed),
                        event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&clean);
        // The base class accepted or ignored the copy; Qt looks at the original to decide whether
        // the key goes on to the parent.
        event->setAccepted(clean.isAccepted());
    }
    // Moving the cursor (Ctrl+End, arrows) would show an empty last line: the first one stays.
    if (!m_typed)
        showFirstLine();
}

QString ExactTextBox::moreLinesNote() const
{
    if (!m_showsFirstLine)
        return QString();
    // "a\nb\nc\n" makes four blocks, the last one empty, so three lines count and the note reports
    // two hidden.
    int lines = document()->blockCount();
    // A text that ends in a line break has no further line to hide.
    if (lines > 1 && document()->lastBlock().text().isEmpty())
        --lines;
    return lines > 1 ? QString(m_moreLinesText).replace(QLatin1String("%1"), QString::number(lines - 1))
                     : QString();
}

void ExactTextBox::setMoreLinesText(const QString &pattern)
{
    m_moreLinesText = pattern;
    viewport()->update();
}

void ExactTextBox::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    const QString note = moreLinesNote();
    if (note.isEmpty())
        return;
    QPainter p(viewport());
    const QRect area = viewport()->rect().adjusted(0, 0, -2, 0);
    // The note is painted over the text, so its rectangle, 4 pixels wider on the left, is first
    // filled with the base colour.
    const QRect box =
        p.fontMetrics().boundingRect(area, Qt::AlignRight | Qt::AlignVCenter, note).adjusted(-4, 0, 0, 0);
    p.fillRect(box, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, note);
}

void ExactTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!hasXmlForbidden(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Only the commit string enters the document. The replacement range refers to text already
    // there, so cleaning does not shift it.
    QInputMethodEvent clean(event->preeditString(), event->attributes());
    clean.setCommitString(withoutXmlForbidden(event->commitString()), event->replacementStart(),
                          event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&clean);
}

void ExactTextBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    showFirstLine();
}

void ExactTextBox::setShowsFirstLine(bool on)
{
    m_showsFirstLine = on;
    // The strips around the one line read as part of the box.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(on);
    fitOneLine();
}

void ExactTextBox::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitOneLine();
}

// The view holds exactly one line, centred, so that no part of a second one shows.
void ExactTextBox::fitOneLine()
{
    if (!m_showsFirstLine)
        return;
    // With a line of 20, a height of 31 and a frame of 1, spare is 9: 4 go above and 5 below. A
    // box too low for one line gets no margins.
    const int line = fontMetrics().lineSpacing() + int(document()->documentMargin());
    const int spare = qMax(0, height() - 2 * frameWidth() - line);
    setViewportMargins(0, spare / 2, 0, spare - spare / 2);
}

void ExactTextBox::remember(const QString &text)
{
    m_exact = text;
    m_exactValid = true;
    takeLineBreak(text);
}

void ExactTextBox::takeLineBreak(const QString &text)
{
    // "\r\n" is tested first because it also contains "\r" and "\n". Text without a line break
    // leaves the style as it was.
    if (text.contains(QLatin1String("\r\n")))
        m_lineBreak = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\r')))
        m_lineBreak = QStringLiteral("\r");
    else if (text.contains(QLatin1Char('\n')))
        m_lineBreak = QStringLiteral("\n");
}

void ExactTextBox::showFirstLine()
{
    if (!m_showsFirstLine)
        return;
    const auto toTop = [this] {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    };
    // Scrolls now and again from the event loop; with this as context, the delayed call is dropped
    // if the box is destroyed first.
    toTop();
    // A paste scrolls to the cursor once it is over; the first line wins afterwards.
    QTimer::singleShot(0, this, toTop);
}

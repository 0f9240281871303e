/*
 * Four kinds of message run through one function, which hands the text to an installed responder
 * or else opens a modal box over the given parent. The public calls differ in the kind they pass,
 * and just the question returns the answer. The responder is one object for the whole process, so
 * it stays in force for every caller until it is replaced or cleared.
 */
#include "ui/Messages.h"

#include "base/BuildConstants.h"

#include <QMessageBox>

namespace {

Messages::Responder &responder()
{
    // Created empty at the first call, so real boxes are the default; the returned reference lets
    // setResponder replace it in place.
    static Messages::Responder r;
    return r;
}

bool show(QWidget *parent, Messages::Kind kind, const QString &text)
{
    if (responder())
        return responder()(kind, text);
    QMessageBox box(parent);
    box.setWindowTitle(Build::WindowTitle);
    box.setTextFormat(Qt::PlainText); // table texts and names are never markup
    box.setText(text);
    switch (kind) {
    case Messages::Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Messages::Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Messages::Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Messages::Kind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter on an untouched question answers No, so a hasty key confirms nothing.
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    return box.exec() == QMessageBox::Yes;
}

} // namespace

namespace Messages {

void setResponder(Responder r)
{
    responder() = std::move(r);
}

void showError(QWidget *parent, const QString &text)
{
    show(parent, Kind::Error, text);
}

void showWarning(QWidget *parent, const QString &text)
{
    show(parent, Kind::Warning, text);
}

void showInformation(QWidget *parent, const QString &text)
{
    show(parent, Kind::Information, text);
}

bool askYesNo(QWidget *parent, const QString &text)
{
    return show(parent, Kind::Question, text);
}

} // namespace Messages

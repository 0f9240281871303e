#include "widgets/Messages.h"

#include "base/BuildConstants.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

Messages::Responder &responder()
{
    static Messages::Responder r;
    return r;
}

Messages::ChoiceResponder &choiceResponder()
{
    static Messages::ChoiceResponder r;
    return r;
}

Messages::TextResponder &textResponder()
{
    static Messages::TextResponder r;
    return r;
}

QMessageBox *newBox(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(parent);
    box->setWindowTitle(Build::WindowTitle);
    box->setTextFormat(Qt::PlainText); // table texts and names are never markup
    box->setText(text);
    return box;
}

bool show(QWidget *parent, Messages::Kind kind, const QString &text)
{
    if (responder())
        return responder()(kind, text);
    std::unique_ptr<QMessageBox> owned(newBox(parent, text));
    QMessageBox &box = *owned;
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

void setChoiceResponder(ChoiceResponder r)
{
    choiceResponder() = std::move(r);
}

int askChoice(QWidget *parent, const QString &text, const QStringList &choices, int defaultChoice)
{
    if (choiceResponder())
        return choiceResponder()(text, choices);
    if (responder()) {
        responder()(Kind::Question, text);
        return defaultChoice;
    }
    std::unique_ptr<QMessageBox> box(newBox(parent, text));
    box->setIcon(QMessageBox::Question);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons.append(box->addButton(choice, QMessageBox::ActionRole));
    if (defaultChoice >= 0 && defaultChoice < buttons.size()) {
        box->setDefaultButton(qobject_cast<QPushButton *>(buttons[defaultChoice]));
        box->setEscapeButton(buttons[defaultChoice]);
    }
    box->exec();
    const qsizetype chosen = buttons.indexOf(box->clickedButton());
    return chosen < 0 ? defaultChoice : int(chosen);
}

void setTextResponder(TextResponder r)
{
    textResponder() = std::move(r);
}

std::optional<QString> askText(QWidget *parent, const QString &prompt)
{
    if (textResponder())
        return textResponder()(prompt);
    if (responder())
        return responder()(Kind::Question, prompt) ? std::optional<QString>(QString()) : std::nullopt;
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, Build::WindowTitle, prompt, QLineEdit::Normal, QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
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

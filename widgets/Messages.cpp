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

Messages::ButtonTexts &buttonTexts()
{
    static Messages::ButtonTexts texts;
    return texts;
}

// A language file older than a caption may hold it blank: the toolkit's then stays.
bool hasCaption(const QString &text)
{
    return !text.trimmed().isEmpty();
}

void setCaption(QAbstractButton *button, const QString &text)
{
    if (button && hasCaption(text))
        button->setText(text);
}

// The standard buttons the box has, in the language shown.
void translateButtons(QMessageBox &box)
{
    const Messages::ButtonTexts &t = buttonTexts();
    setCaption(box.button(QMessageBox::Yes), t.yes);
    setCaption(box.button(QMessageBox::No), t.no);
    setCaption(box.button(QMessageBox::Ok), t.ok);
}

// A screen reader announces a box by its name and reads its description: the title
// and the text, which it would not find among the box's children otherwise.
void nameForAssistiveTechnology(QDialog &box, const QString &text)
{
    box.setWindowTitle(Build::WindowTitle);
    box.setAccessibleName(Build::WindowTitle);
    box.setAccessibleDescription(text);
}

QMessageBox *newBox(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(parent);
    nameForAssistiveTechnology(*box, text);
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
    translateButtons(box);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

namespace Messages {

void setResponder(Responder r)
{
    responder() = std::move(r);
}

void setButtonTexts(const ButtonTexts &texts)
{
    buttonTexts() = texts;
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
    QInputDialog dialog(parent);
    nameForAssistiveTechnology(dialog, prompt);
    dialog.setLabelText(prompt);
    if (hasCaption(buttonTexts().ok))
        dialog.setOkButtonText(buttonTexts().ok);
    if (hasCaption(buttonTexts().cancel))
        dialog.setCancelButtonText(buttonTexts().cancel);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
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

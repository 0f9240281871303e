#include "ui/UNew_Project.h"

#include "core/ConfigurationCopy.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "widgets/Messages.h"
#include "widgets/TextInput.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

#include <QLineEdit>

namespace {
constexpr int kWidth = 331;
constexpr int kHeight = 162;
} // namespace

TFNew_Project::TFNew_Project(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFNew_Project"));
    makeFixedWindow(this, kWidth, kHeight);
    L_SW_Desc = createTitleBand(this, kWidth).L_SW_Desc;
    Label1 = createLabel(this, QStringLiteral("Label1"), 16, 70);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 22);
    dropXmlForbiddenInput(E_New_Proj);
    Label1->setBuddy(E_New_Proj);
    // Enter in the edit acts as OK; no button is a default button, so it runs once.
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);

    auto *band = createButtonBand(this, kWidth, kHeight);
    Btn_OK = createBandButton(band, QStringLiteral("Btn_OK"), QStyle::SP_DialogOkButton, 85);
    Btn_Cancel = createBandButton(band, QStringLiteral("Btn_Cancel"), QStyle::SP_DialogCancelButton, 203);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

// Set_Lang runs again because the constructor has already filled in the texts for an empty source.
void TFNew_Project::setDuplicateSource(const QString &sourceDir, const QString &sourceName)
{
    m_sourceDir = sourceDir;
    m_sourceName = sourceName;
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    // The mode changes the title, description and label: texts 1350 to 1352 replace 100 to 102.
    // The edit and the buttons share theirs.
    const bool copy = !m_sourceDir.isEmpty();
    setWindowTitle(t.text(copy ? 1350 : 100));
    setLabelText(L_SW_Desc, t.text(copy ? 1351 : 101));
    // A long source name stays inside the window.
    if (copy)
        setElidedLabelText(Label1, t.text(1352).arg(m_sourceName), width() - 32);
    else
        setLabelText(Label1, t.text(102));
    E_New_Proj->setToolTip(t.text(108));
    Btn_OK->setText(t.text(103));
    Btn_OK->setToolTip(t.text(109));
    Btn_Cancel->setText(t.text(104));
    Btn_Cancel->setToolTip(t.text(110));
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormShow();
}

void TFNew_Project::FormShow()
{
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    // The create branch sets only the outcome; error is written by the copy branch alone.
    CopyOutcome made;
    if (m_sourceDir.isEmpty())
        made.outcome = Create_Configuration(m_ctx.ws, E_New_Proj->text());
    else
        made = duplicateConfiguration(m_ctx.ws, m_sourceDir, E_New_Proj->text());
    // Both error exits leave the dialog open with the typed name still in the edit, so it can be
    // corrected and confirmed again.
    if (made.outcome != CreateOutcome::Created)
        return Messages::showError(this, m_ctx.texts.text(createOutcomeMessage(made.outcome)));
    if (!made.error.isEmpty())
        return Messages::showError(this, made.error);
    accept();
}

#include "ui/UDiagnostics.h"

#include "base/BuildConstants.h"
#include "core/FieldLabels.h"
#include "core/FindingCodes.h"
#include "core/Workspace.h"
#include "lint/Finding.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "ui/FileDialogs.h"
#include "widgets/Messages.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/ReportList.h"
#include "widgets/TitleBand.h"
#include "widgets/ToolTips.h"
#include "widgets/WindowGeometry.h"
#include "ui/ReportListView.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

constexpr int kWidth = 900;
constexpr int kListTop = kTitleBandHeight + 8;
constexpr int kListHeight = 330;
constexpr int kBandTop = kListTop + kListHeight + 32;
constexpr int kFilterWidth = 220;
// Which of the window's findings a row shows, however the list is sorted.
constexpr int kFindingRole = Qt::UserRole;

enum Column { ColSeverity, ColFile, ColPlace, ColText, ColCount };
const QList<int> kColumnWidths{90, 170, 200};

QByteArray exported(const QList<LintFinding> &findings, bool json)
{
    if (json)
        return findingsJson(findings);
    // Each finding ends with its own newline, the last one included; no findings give an empty
    // file.
    QString text;
    for (const LintFinding &f : findings)
        text += findingLine(f) + u'\n';
    return text.toUtf8();
}

// By the form's label where there is one, else as lint names it in the user's language ("rows").
QString shownPlace(const TextTable &t, const LintFinding &f)
{
    const QString labelled = labelledPlace(t, f.file, f.where);
    return labelled == f.where ? findingPlace(f.where) : labelled;
}

} // namespace

QString diagnosticCountText(const TextTable &texts, const DiagnosticCount &count)
{
    const QString serious = formatText(texts.text(33), {QString::number(count.serious)});
    const QString warnings =
        formatText(texts.text(count.warnings == 1 ? 34 : 35), {QString::number(count.warnings)});
    if (count.serious > 0 && count.warnings > 0)
        return formatText(texts.text(2905), {serious, warnings});
    return count.serious > 0 ? serious : count.warnings > 0 ? warnings : texts.text(36);
}

TFDiagnostics::TFDiagnostics(UiContext &ctx, OpenEditor openEditor, Clock now, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_openEditor(std::move(openEditor)), m_now(std::move(now))
{
    setObjectName(QStringLiteral("TFDiagnostics"));
    createControls();
    Set_Lang();
}

void TFDiagnostics::createControls()
{
    const TitleBand title = createTitleBand(this, kWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    LV_Findings =
        createReportList(this, QStringLiteral("LV_Findings"), QRect(16, kListTop, kWidth - 32, kListHeight),
                         QStringList(ColCount, QString()), kColumnWidths);
    // Double-click, and Enter on the current row.
    connect(LV_Findings, &QTreeWidget::activated, this, [this](const QModelIndex &index) {
        openFinding(index.siblingAtColumn(ColSeverity).data(kFindingRole).toInt());
    });
    E_Filter = createFilterBox(
        this, QRect(kWidth - 16 - kFilterWidth, kListTop + kListHeight + 4, kFilterWidth, 24));
    m_view = new ReportListView(LV_Findings, E_Filter);

    L_Count = createLabel(this, QStringLiteral("L_Count"), 16, kListTop + kListHeight + 8);

    QWidget *band = createButtonBand(this, kWidth, kBandTop + kButtonBandHeight);
    Btn_Export = createBandButton(band, QStringLiteral("Btn_Export"), QStyle::SP_DialogSaveButton, 16);
    Btn_Close =
        createBandButton(band, QStringLiteral("Btn_Close"), QStyle::SP_DialogCloseButton, kWidth - 126);
    // Enter belongs to the list: it opens the finding, never a button by surprise.
    for (QPushButton *b : {Btn_Export, Btn_Close})
        b->setAutoDefault(false);
    connect(Btn_Export, &QPushButton::clicked, this, &TFDiagnostics::Btn_ExportClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFDiagnostics::reject);
    auto *again = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(again, &QShortcut::activated, this, &TFDiagnostics::refresh);
    // The list and the bands grow with the window; the close button keeps its corner.
    const QSize design(kWidth, kBandTop + kButtonBandHeight);
    followWindowBands(title.band, band, design, {Btn_Close});
    followParent(LV_Findings, GrowWidth | GrowHeight, design);
    followParent(L_Count, FollowBottom, design);
    followParent(E_Filter, FollowBottom | FollowRight, design);
    makeResizableWindow(this, design.width(), design.height());
    keepWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry, design);
}

void TFDiagnostics::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setWindowTitle(t.text(1300));
    setLabelText(L_SW_Code, Build::SoftwareCode);
    setLabelText(L_SW_Desc, t.text(1301));
    LV_Findings->setAccessibleName(t.text(1301));
    LV_Findings->setHeaderLabels({t.text(1302), t.text(1303), t.text(1304), t.text(1305)});
    fitHeaderSections(LV_Findings->header(), kColumnWidths);
    setFilterBoxTexts(E_Filter, t);
    Btn_Export->setText(t.text(1308));
    Btn_Export->setToolTip(t.text(1309));
    Btn_Close->setText(t.text(1310));
    Btn_Close->setToolTip(t.text(1311));
    showList();
}

void TFDiagnostics::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they should not rerun the checks or move the focus.
    if (event->spontaneous())
        return;
    refresh();
    LV_Findings->setFocus(Qt::OtherFocusReason);
}

void TFDiagnostics::refresh()
{
    const Result<QList<Diagnostic>> found =
        configurationDiagnostics(m_ctx.ws, m_ctx.texts, m_now(), m_ctx.ws.Settings.ExpiringDays);
    m_found = found.value;
    m_error = found.error;
    showList();
}

Result<QList<Diagnostic>> TFDiagnostics::lastResult() const
{
    using R = Result<QList<Diagnostic>>;
    return m_error.isEmpty() ? R::success(m_found) : R::failure(m_error);
}

void TFDiagnostics::showList()
{
    const TextTable &t = m_ctx.texts;
    const int current = qMax(0, LV_Findings->currentIndex().row());
    LV_Findings->clear();
    for (int i = 0; i < m_found.size(); ++i) {
        const Diagnostic &d = m_found[i];
        const bool serious = d.finding.severity == LintSeverity::Serious;
        auto *item = new ReportItem(LV_Findings);
        item->setData(ColSeverity, kFindingRole, i);
        item->setData(ColSeverity, ReportItem::SortRole, serious ? 0 : 1);
        item->setIcon(ColSeverity, style()->standardIcon(serious ? QStyle::SP_MessageBoxCritical
                                                                 : QStyle::SP_MessageBoxWarning));
        item->setText(ColSeverity, t.text(serious ? 1306 : 1307));
        setReportCell(item, ColFile, d.finding.file);
        setReportCell(item, ColPlace, shownPlace(t, d.finding), d.finding.where);
        // The code beside the text stays the same in every language, for a search or a question.
        item->setText(ColText, codedLine(d.finding.code, d.finding.text));
        // Texts come from the files: a tooltip shows them whole and literally.
        item->setToolTip(ColText, literalToolTip(d.finding.text));
    }
    m_view->refilled();
    // The severity is one word in every language: its column takes it whole.
    widenColumnToCells(LV_Findings, ColSeverity);
    if (LV_Findings->topLevelItemCount() > 0)
        LV_Findings->setCurrentItem(
            LV_Findings->topLevelItem(qMin(current, LV_Findings->topLevelItemCount() - 1)));
    setLabelText(L_Count, m_error.isEmpty() ? diagnosticCountText(t, countDiagnostics(m_found)) : m_error);
    Btn_Export->setEnabled(m_error.isEmpty());
}

void TFDiagnostics::openFinding(int index)
{
    if (index < 0 || index >= m_found.size() || !m_openEditor)
        return;
    // The callback gets a reference into m_found, which refresh() replaces, so the refresh has to
    // wait until the callback has returned.
    if (m_openEditor(m_found[index]))
        refresh();
    LV_Findings->setFocus(Qt::OtherFocusReason);
}

void TFDiagnostics::Btn_ExportClick()
{
    const TextTable &t = m_ctx.texts;
    const QString path = FileDialogs::saveFileName(this, t.text(1309), t.text(1312),
                                                   {QStringLiteral("findings"), m_ctx.ws.ProjectDir,
                                                    m_ctx.ws.ProjectName + QStringLiteral("-findings.txt")});
    if (path.isEmpty())
        return;
    const bool json = path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
    if (const FileResult w = writeChosenFile(path, exported(diagnosticFindings(m_found), json)); !w.ok)
        Messages::showError(this, w.error);
}

/*
 * Shows a configuration's commits and the record of deployments on two tabs, and can put an
 * earlier commit back into the files. The constructor builds the controls and their texts; the
 * data comes with showEvent(), which calls refresh() to open the repository and fill both lists.
 * Row n of LV_Commits is element n of m_commits, and showCommit() and Btn_RestoreClick() look the
 * commit up by that number, so the list must keep the order it was filled in. A successful restore
 * ends in another refresh().
 */
#include "ui/UHistory.h"

#include "base/BuildConstants.h"
#include "core/ChangeRecorder.h"
#include "core/Workspace.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "ui/AccessibleNames.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/Messages.h"
#include "widgets/ReportList.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

constexpr int kWidth = 900;
constexpr int kTabsTop = kTitleBandHeight + 28;
constexpr int kTabsHeight = 430;
constexpr int kBandTop = kTabsTop + kTabsHeight + 12;
constexpr int kPageWidth = kWidth - 32 - 8;
// Inside the changes tab the list ends at 190, the change's text runs from 198 to 338 and the
// reason row from 350 to 378, which leaves 52 of kTabsHeight for the tab bar and frame.
constexpr int kListHeight = 190;
constexpr int kChangeTop = kListHeight + 8;
constexpr int kChangeHeight = 140;
constexpr int kReasonTop = kChangeTop + kChangeHeight + 12;

enum CommitColumn { ColRev, ColTime, ColAuthor, ColChange, ColReason, CommitColumns };
// One width fewer than there are columns: the last, the reason, gets none. The order is that of
// the enum, which the headers in Set_Lang() and the cells in refresh() must follow too.
const QList<int> kCommitWidths{110, 170, 120, 340};
enum DeploymentColumn {
    DepTime,
    DepConfiguration,
    DepAddress,
    DepOption,
    DepRev,
    DepUser,
    DepOutcome,
    DeploymentColumns
};
const QList<int> kDeploymentWidths{170, 130, 110, 60, 110, 100};

QString timeText(const QDateTime &t)
{
    // An invalid time gives an empty string, so its cell stays blank.
    return t.toString(Qt::ISODate);
}

// The message without the lines the history keeps for itself.
QString changeText(const HistoryCommit &c)
{
    // Both kinds of line are dropped wherever they stand in the message, and trimmed() then
    // removes the blank line left at the end: the lines "Port changed", "" and "Reason: test"
    // become "Port changed". The reason has a column of its own.
    QStringList lines;
    for (const QString &line : c.message.split(u'\n'))
        if (!line.startsWith(historyConfigurationTrailer()) && !line.startsWith(QLatin1String("Reason: ")))
            lines << line;
    return lines.join(u'\n').trimmed();
}

void addRow(QTreeWidget *list, const QStringList &cells)
{
    auto *item = new QTreeWidgetItem(list);
    for (int i = 0; i < cells.size(); ++i)
        setReportCell(item, i, cells.at(i));
}

} // namespace

TFHistory::TFHistory(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFHistory"));
    // The controls must exist first: Set_Lang() uses them without checking.
    createControls();
    Set_Lang();
}

QWidget *TFHistory::createChangesTab()
{
    // No parent yet: addTab() in createControls() takes the page over.
    auto *page = new QWidget;
    LV_Commits = createReportList(page, QStringLiteral("LV_Commits"), QRect(0, 0, kPageWidth, kListHeight),
                                  QStringList(CommitColumns, QString()), kCommitWidths);
    connect(LV_Commits, &QTreeWidget::currentItemChanged, this, &TFHistory::showCommit);
    M_Change = new QPlainTextEdit(page);
    M_Change->setObjectName(QStringLiteral("M_Change"));
    M_Change->setReadOnly(true);
    M_Change->setGeometry(0, kChangeTop, kPageWidth, kChangeHeight);
    L_Reason = createLabel(page, QStringLiteral("L_Reason"), 0, kReasonTop + 4);
    E_Reason = new QLineEdit(page);
    E_Reason->setObjectName(QStringLiteral("E_Reason"));
    L_Reason->setBuddy(E_Reason);
    Btn_Restore = new PictureButton(QStyle::SP_BrowserReload, page);
    Btn_Restore->setObjectName(QStringLiteral("Btn_Restore"));
    Btn_Restore->setGeometry(kPageWidth - 130, kReasonTop, 130, 28);
    // Otherwise Enter typed in E_Reason could press Restore, since a dialog's auto-default button
    // answers to it.
    Btn_Restore->setAutoDefault(false);
    connect(Btn_Restore, &QPushButton::clicked, this, &TFHistory::Btn_RestoreClick);
    const QSize design(kPageWidth, kReasonTop + 28);
    followParent(LV_Commits, GrowWidth | GrowHeight, design);
    followParent(M_Change, GrowWidth | FollowBottom, design);
    followParent(L_Reason, FollowBottom, design);
    followParent(E_Reason, GrowWidth | FollowBottom, design);
    followParent(Btn_Restore, FollowRight | FollowBottom, design);
    return page;
}

void TFHistory::createControls()
{
    const TitleBand title = createTitleBand(this, kWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_Problem = createLabel(this, QStringLiteral("L_Problem"), 16, kTitleBandHeight + 6);
    setTextColour(L_Problem, QColor(0xC0, 0, 0));

    TC_History = new QTabWidget(this);
    TC_History->setObjectName(QStringLiteral("TC_History"));
    TC_History->setGeometry(16, kTabsTop, kWidth - 32, kTabsHeight);
    // Set_Lang() sets the tab texts by index, so the changes must stay tab 0 and the deployments
    // tab 1.
    TC_History->addTab(createChangesTab(), QString());
    LV_Deployments = createReportList(nullptr, QStringLiteral("LV_Deployments"), QRect(),
                                      QStringList(DeploymentColumns, QString()), kDeploymentWidths);
    TC_History->addTab(LV_Deployments, QString());
    connect(TC_History, &QTabWidget::currentChanged, this, [this] { nameShownTab(TC_History); });

    QWidget *band = createButtonBand(this, kWidth, kBandTop + kButtonBandHeight);
    Btn_Close =
        createBandButton(band, QStringLiteral("Btn_Close"), QStyle::SP_DialogCloseButton, kWidth - 126);
    connect(Btn_Close, &QPushButton::clicked, this, &TFHistory::reject);
    const QSize design(kWidth, kBandTop + kButtonBandHeight);
    followWindowBands(title.band, band, design, {Btn_Close});
    followParent(TC_History, GrowWidth | GrowHeight, design);
    makeResizableWindow(this, design.width(), design.height());
    keepWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry, design);
}

void TFHistory::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setWindowTitle(tx(HistoryText::HistoryOf, {m_ctx.ws.ProjectName}));
    setLabelText(L_SW_Code, Build::SoftwareCode);
    setLabelText(L_SW_Desc, t.text(HistoryText::WindowHint));
    TC_History->setTabText(0, t.text(HistoryText::ChangesTab));
    TC_History->setTabText(1, t.text(HistoryText::DeploymentsTab));
    nameShownTab(TC_History);
    // The lists are named after their tabs, the change's text by what it shows.
    LV_Commits->setAccessibleName(t.text(HistoryText::ChangesTab));
    LV_Deployments->setAccessibleName(t.text(HistoryText::DeploymentsTab));
    M_Change->setAccessibleName(t.text(3602));
    LV_Commits->setHeaderLabels({t.text(HistoryText::Revision), t.text(HistoryText::Time),
                                 t.text(HistoryText::Author), t.text(HistoryText::Change),
                                 t.text(HistoryText::Reason)});
    fitHeaderSections(LV_Commits->header(), kCommitWidths);
    LV_Deployments->setHeaderLabels({t.text(HistoryText::Time), t.text(HistoryText::Configuration),
                                     t.text(HistoryText::Address), t.text(HistoryText::Option),
                                     t.text(HistoryText::Revision), t.text(HistoryText::User),
                                     t.text(HistoryText::Outcome)});
    fitHeaderSections(LV_Deployments->header(), kDeploymentWidths);
    setLabelText(L_Reason, t.text(HistoryText::ReasonPrompt));
    // The field fills the gap between label and button, 8 pixels clear of each, so the label must
    // have its text first. At the design width the button starts at 730: a label 100 wide puts the
    // field at 108 with a width of 614, ending at 722.
    E_Reason->setGeometry(L_Reason->width() + 8, L_Reason->y() - 4,
                          Btn_Restore->x() - 8 - (L_Reason->width() + 8), 26);
    Btn_Restore->setText(t.text(HistoryText::Restore));
    Btn_Close->setText(t.text(HistoryText::Close));
}

void TFHistory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window returns; reading
    // again then would lose the selected row.
    if (event->spontaneous())
        return;
    Set_Lang();
    refresh();
    LV_Commits->setFocus(Qt::OtherFocusReason);
}

void TFHistory::refresh()
{
    m_commits.clear();
    LV_Commits->clear();
    LV_Deployments->clear();
    M_Change->clear();
    auto opened = HistoryRepository::open(HistoryRepository::pathFor(m_ctx.ws.AppDir), false);
    // Without a repository m_repo is null, both lists stay empty and m_problem says why.
    m_repo = opened.ok ? opened.value : nullptr;
    // One problem is shown at a time: a failing log() or deployments() below replaces the text set
    // here, the later one winning.
    m_problem = opened.ok ? installHistoryRecorder().problem() : opened.error;
    // With no open project the name is empty and the commits are left out; the deployments are
    // still listed, as they are not read by configuration.
    const QString name = m_ctx.ws.isOpen() ? m_ctx.ws.ProjectName : QString();
    if (m_repo && !name.isEmpty()) {
        const auto log = m_repo->log(name);
        m_commits = log.value;
        if (!log.ok)
            m_problem = log.error;
        if (Result<Configuration> read = loadConfiguration(m_ctx.ws); read.ok)
            m_conf = std::move(read.value);
    }
    if (m_repo) {
        const auto deployments = m_repo->deployments();
        if (!deployments.ok)
            m_problem = deployments.error;
        for (const DeploymentRecord &d : deployments.value)
            addRow(LV_Deployments,
                   {d.time, d.configuration, d.address, QString::number(d.option), d.commit, d.user,
                    m_ctx.texts.text(d.ok ? HistoryText::Ok : HistoryText::Failed)
                        + (d.detail.isEmpty() ? QString() : QStringLiteral(": ") + d.detail)});
    }
    for (const HistoryCommit &c : m_commits)
        addRow(LV_Commits, {c.rev, timeText(c.time), c.author, c.message.section(u'\n', 0, 0), c.reason});
    setLabelText(L_Problem, m_problem.isEmpty() ? QString() : tx(HistoryText::Off, {m_problem}));
    L_Problem->setVisible(!m_problem.isEmpty());
    if (LV_Commits->topLevelItemCount() > 0)
        LV_Commits->setCurrentItem(LV_Commits->topLevelItem(0));
    // Called directly as well, because an empty list has no item to make current and Restore must
    // still be disabled.
    showCommit();
}

void TFHistory::showCommit()
{
    // No current item gives -1, which empties the text and disables Restore. Of three commits,
    // rows 1 and 2 can be restored, provided the first file was loaded, and row 0 cannot.
    const int row = LV_Commits->indexOfTopLevelItem(LV_Commits->currentItem());
    M_Change->setPlainText(row >= 0 && row < m_commits.size() ? changeText(m_commits.at(row)) : QString());
    // The newest is what the files hold already.
    Btn_Restore->setEnabled(row > 0 && m_conf.files[0].loaded);
}

void TFHistory::Btn_RestoreClick()
{
    const int row = LV_Commits->indexOfTopLevelItem(LV_Commits->currentItem());
    if (row <= 0 || row >= m_commits.size() || !m_repo)
        return;
    const QString rev = m_commits.at(row).rev;
    const QString name = m_ctx.ws.ProjectName;
    if (!Messages::askYesNo(this, tx(HistoryText::RestoreQuestion, {name, rev})))
        return;
    // The reason is set just for this restore and emptied straight after it, before the result is
    // looked at, so that a failure does not leave it behind for a later change.
    setChangeReason(E_Reason->text());
    const FileResult restored = restoreRevision(*m_repo, m_conf, rev);
    setChangeReason(QString());
    if (!restored.ok) {
        Messages::showError(this, restored.error);
        return;
    }
    // Reached after success only: on an error the typed reason stays in the field for another try.
    E_Reason->clear();
    Messages::showInformation(this, tx(HistoryText::RestoredShown, {name, rev}));
    refresh();
}

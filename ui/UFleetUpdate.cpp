#include "ui/UFleetUpdate.h"

#include "base/BuildConstants.h"
#include "base/FileWrite.h"
#include "base/TextRules.h"
#include "core/Workspace.h"
#include "fleet/FleetReport.h"
#include "fleet/Preflight.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "ui/FileDialogs.h"
#include "widgets/Messages.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"
#include "ui/ReportListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <numeric>

namespace {
constexpr int kWidth = 900;
constexpr int kGridTop = kTitleBandHeight + 44;
constexpr int kGridHeight = 250;
// The 58 pixels below the grid hold the progress bar, 8 down and 20 high, and the status line, 34
// down, which leaves 24 for its text.
constexpr int kBandTop = kGridTop + kGridHeight + 58;

enum GridColumn { ColStatus, ColConfiguration, ColAddress, ColOption, ColReadBack, ColResult, ColCount };
const QList<int> kColumnWidths{124, 120, 100, 190, 76};
constexpr int kFilterWidth = 168;

QPushButton *toolButton(QWidget *parent, const char *name, QStyle::StandardPixmap picture, int x)
{
    auto *b = new PictureButton(picture, parent);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(16, 16));
    b->setGeometry(x, kTitleBandHeight + 8, 110, 28);
    return b;
}

QIcon icon(QStyle::StandardPixmap picture)
{
    return QApplication::style()->standardIcon(picture);
}

} // namespace

TFFleetUpdate::TFFleetUpdate(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFFleetUpdate"));
    createControls();
    Set_Lang();
    m_chooseOpen = [this] {
        return FileDialogs::openFileName(this, Btn_Load->toolTip(), m_ctx.texts.text(1232),
                                         {QStringLiteral("fleet"), m_ctx.ws.AppDir, {}});
    };
    m_chooseSave = [this] {
        return FileDialogs::saveFileName(
            this, Btn_Save_Report->toolTip(), m_ctx.texts.text(1233),
            {QStringLiteral("fleet-report"), m_ctx.ws.AppDir, QStringLiteral("fleet-report.csv")});
    };
}

TFFleetUpdate::~TFFleetUpdate() = default;

// Built in the order Tab moves through it.
void TFFleetUpdate::createControls()
{
    const TitleBand title = createTitleBand(this, kWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    Btn_Load = toolButton(this, "Btn_Load", QStyle::SP_DialogOpenButton, 16);
    Btn_Add = toolButton(this, "Btn_Add", QStyle::SP_FileDialogNewFolder, 132);
    Btn_Remove = toolButton(this, "Btn_Remove", QStyle::SP_TrashIcon, 248);
    CB_Strict = new QCheckBox(this);
    CB_Strict->setObjectName(QStringLiteral("CB_Strict"));
    CB_Strict->setGeometry(380, kTitleBandHeight + 12, 320, 20);
    E_Filter =
        createFilterBox(this, QRect(kWidth - 16 - kFilterWidth, kTitleBandHeight + 10, kFilterWidth, 24));
    connect(E_Filter, &QLineEdit::textChanged, this, &TFFleetUpdate::filterRows);

    ASG_Fleet = new QTableWidget(0, ColCount, this);
    ASG_Fleet->setObjectName(QStringLiteral("ASG_Fleet"));
    ASG_Fleet->setGeometry(16, kGridTop, kWidth - 32, kGridHeight);
    ASG_Fleet->setSelectionBehavior(QAbstractItemView::SelectRows);
    leaveWithCtrlTab(ASG_Fleet);
    ASG_Fleet->installEventFilter(this);
    ASG_Fleet->horizontalHeader()->setStretchLastSection(true);
    ASG_Fleet->verticalHeader()->setDefaultSectionSize(24);
    for (int c = 0; c < ColResult; ++c)
        ASG_Fleet->setColumnWidth(c, kColumnWidths[c]);
    QHeaderView *head = ASG_Fleet->horizontalHeader();
    head->setSectionsClickable(true);
    // Unsorted until a head is clicked; the header turns the order round on the next click.
    head->setSortIndicator(-1, Qt::AscendingOrder);
    head->setSortIndicatorShown(true);
    connect(head, &QHeaderView::sortIndicatorChanged, this, &TFFleetUpdate::sortRows);

    PB_Fleet = new QProgressBar(this);
    PB_Fleet->setObjectName(QStringLiteral("PB_Fleet"));
    PB_Fleet->setGeometry(16, kGridTop + kGridHeight + 8, kWidth - 32, 20);
    PB_Fleet->setFormat(QStringLiteral("%v / %m"));
    PB_Fleet->setTextVisible(false);
    PB_Fleet->setRange(0, 1);
    PB_Fleet->setValue(0);
    L_Status = createLabel(this, QStringLiteral("L_Status"), 16, kGridTop + kGridHeight + 34);

    QWidget *band = createButtonBand(this, kWidth, kBandTop + kButtonBandHeight);
    Btn_Close = createBandButton(band, QStringLiteral("Btn_Close"), QStyle::SP_DialogCloseButton, 16);
    Btn_Save_Report =
        createBandButton(band, QStringLiteral("Btn_Save_Report"), QStyle::SP_DialogSaveButton, 132);
    Btn_Check =
        createBandButton(band, QStringLiteral("Btn_Check"), QStyle::SP_DialogApplyButton, kWidth - 378);
    Btn_Start = createBandButton(band, QStringLiteral("Btn_Start"), QStyle::SP_MediaPlay, kWidth - 252);
    Btn_Cancel = createBandButton(band, QStringLiteral("Btn_Cancel"), QStyle::SP_MediaStop, kWidth - 126);
    // Enter checks; it never starts an update by itself.
    for (QPushButton *b : {Btn_Load, Btn_Add, Btn_Remove, Btn_Close, Btn_Save_Report, Btn_Start, Btn_Cancel})
        b->setAutoDefault(false);
    Btn_Check->setDefault(true);
    Btn_Cancel->setEnabled(false);
    Btn_Save_Report->setEnabled(false);

    // An edited list is no longer the one the marks and the report are about.
    connect(ASG_Fleet, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() != ColStatus && item->column() != ColResult)
            forgetResults();
    });
    connect(Btn_Load, &QPushButton::clicked, this, &TFFleetUpdate::Btn_LoadClick);
    connect(Btn_Add, &QPushButton::clicked, this, &TFFleetUpdate::Btn_AddClick);
    connect(Btn_Remove, &QPushButton::clicked, this, &TFFleetUpdate::Btn_RemoveClick);
    connect(Btn_Check, &QPushButton::clicked, this, [this] { Btn_CheckClick(); });
    connect(Btn_Start, &QPushButton::clicked, this, &TFFleetUpdate::Btn_StartClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFFleetUpdate::Btn_CancelClick);
    connect(Btn_Save_Report, &QPushButton::clicked, this, &TFFleetUpdate::Btn_Save_ReportClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFFleetUpdate::reject);
    // The list, the progress and the bands grow with the window; the run's buttons keep their corner.
    const QSize design(kWidth, kBandTop + kButtonBandHeight);
    followWindowBands(title.band, band, design, {Btn_Check, Btn_Start, Btn_Cancel});
    followParent(E_Filter, FollowRight, design);
    followParent(ASG_Fleet, GrowWidth | GrowHeight, design);
    followParent(PB_Fleet, GrowWidth | FollowBottom, design);
    followParent(L_Status, FollowBottom, design);
    makeResizableWindow(this, design.width(), design.height());
    keepWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry, design);
}

void TFFleetUpdate::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setWindowTitle(t.text(1200));
    setLabelText(L_SW_Code, Build::SoftwareCode);
    setLabelText(L_SW_Desc, t.text(1201));
    ASG_Fleet->setAccessibleName(t.text(1201));
    const std::pair<QPushButton *, std::pair<int, int>> buttons[] = {
        {Btn_Load, {1202, 1217}},        {Btn_Add, {1203, 1218}},   {Btn_Remove, {1204, 1219}},
        {Btn_Check, {1212, 1221}},       {Btn_Start, {1213, 1222}}, {Btn_Cancel, {1214, 1223}},
        {Btn_Save_Report, {1215, 1224}}, {Btn_Close, {1216, 1225}}};
    for (const auto &[button, texts] : buttons) {
        button->setText(t.text(texts.first));
        button->setToolTip(t.text(texts.second));
    }
    CB_Strict->setText(t.text(1205));
    CB_Strict->setToolTip(t.text(1220));
    setFilterBoxTexts(E_Filter, t);
    ASG_Fleet->setHorizontalHeaderLabels(
        {t.text(1206), t.text(1207), t.text(1208), t.text(1209), t.text(1210), t.text(1211)});
    fitHeaderSections(ASG_Fleet->horizontalHeader(), kColumnWidths);
    for (int r = 0; r < ASG_Fleet->rowCount(); ++r)
        if (auto *options = qobject_cast<QComboBox *>(ASG_Fleet->cellWidget(r, ColOption))) {
            options->setAccessibleName(t.text(1209));
            const int chosen = options->currentIndex();
            options->clear();
            options->addItems({t.text(1015), t.text(1016), t.text(1017)});
            options->setCurrentIndex(chosen);
        }
}

void TFFleetUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Set_Lang();
}

void TFFleetUpdate::closeEvent(QCloseEvent *event)
{
    // The close box stays live while the run lets events through.
    if (m_running) {
        // The run is still on the call stack with callbacks that use this dialog, so it has to
        // stay open until runFleet() returns.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Space, F4 or Alt+Down on an option cell opens its list, as on a list cell of the editors.
bool TFFleetUpdate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ASG_Fleet || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool opens =
        (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Space || key->key() == Qt::Key_F4))
        || (key->modifiers() == Qt::AltModifier && key->key() == Qt::Key_Down);
    auto *options = qobject_cast<QComboBox *>(ASG_Fleet->cellWidget(ASG_Fleet->currentRow(), ColOption));
    if (!opens || ASG_Fleet->currentColumn() != ColOption || !options)
        return false;
    options->setFocus(Qt::OtherFocusReason);
    options->showPopup();
    return true;
}

// Escape and the Close button arrive here rather than in closeEvent(), so the running test is
// needed in both places.
void TFFleetUpdate::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TFFleetUpdate::appendRow(const FleetRow &row)
{
    const QSignalBlocker quiet(ASG_Fleet); // a row half built is no edit
    const int r = ASG_Fleet->rowCount();
    ASG_Fleet->insertRow(r);
    auto *status = new QTableWidgetItem;
    status->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ASG_Fleet->setItem(r, ColStatus, status);
    ASG_Fleet->setItem(r, ColConfiguration, new QTableWidgetItem(row.configuration));
    ASG_Fleet->setItem(r, ColAddress, new QTableWidgetItem(row.address));
    auto *options = new QComboBox;
    options->setObjectName(QStringLiteral("CB_Option_%1").arg(r + 1));
    // Out of the Tab order, where it came after the last button and sent Tab back into the
    // grid: the option cell opens its list by key instead.
    options->setFocusPolicy(Qt::ClickFocus);
    const TextTable &t = m_ctx.texts;
    options->setAccessibleName(t.text(1209));
    options->addItems({t.text(1015), t.text(1016), t.text(1017)});
    options->setCurrentIndex(row.option);
    connect(options, &QComboBox::activated, this, &TFFleetUpdate::forgetResults);
    ASG_Fleet->setCellWidget(r, ColOption, options);
    auto *readBack = new QTableWidgetItem;
    readBack->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    readBack->setCheckState(row.readBack ? Qt::Checked : Qt::Unchecked);
    ASG_Fleet->setItem(r, ColReadBack, readBack);
    auto *result = new QTableWidgetItem;
    result->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ASG_Fleet->setItem(r, ColResult, result);
}

QList<FleetRow> TFFleetUpdate::rows() const
{
    QList<FleetRow> rows;
    for (int r = 0; r < ASG_Fleet->rowCount(); ++r) {
        FleetRow row;
        row.configuration = ASG_Fleet->item(r, ColConfiguration)->text();
        // The address is trimmed when read, so the check and the run see it without surrounding
        // blanks while the cell keeps what was typed.
        row.address = trimLow(ASG_Fleet->item(r, ColAddress)->text());
        row.option = qobject_cast<QComboBox *>(ASG_Fleet->cellWidget(r, ColOption))->currentIndex();
        row.readBack = ASG_Fleet->item(r, ColReadBack)->checkState() == Qt::Checked;
        rows.append(row);
    }
    return rows;
}

void TFFleetUpdate::setRows(const QList<FleetRow> &rows)
{
    ASG_Fleet->setUpdatesEnabled(false); // one layout for a long list, not one per row
    ASG_Fleet->setRowCount(0);
    for (const FleetRow &row : rows)
        appendRow(row);
    forgetResults();
    filterRows();
    ASG_Fleet->setUpdatesEnabled(true);
}

void TFFleetUpdate::forgetResults()
{
    // During a run the marks and the progress bar belong to the run; events handled in between
    // must not clear them.
    if (m_running)
        return;
    const QSignalBlocker quiet(ASG_Fleet);
    for (int r = 0; r < ASG_Fleet->rowCount(); ++r)
        markRow(r, QIcon(), QString(), QString(), QString());
    m_reports.clear();
    Btn_Save_Report->setEnabled(false);
    PB_Fleet->setTextVisible(false);
    PB_Fleet->setRange(0, 1);
    PB_Fleet->setValue(0);
    setLabelText(L_Status, QString());
}

void TFFleetUpdate::markRow(int row, const QIcon &icon, const QString &status, const QString &result,
                            const QString &hint)
{
    // Blocks just the table widget's own signals, such as itemChanged. Its model is another object
    // and still tells the view to repaint. Nested blockers are fine, as each restores the state it
    // found.
    const QSignalBlocker quiet(ASG_Fleet);
    QTableWidgetItem *s = ASG_Fleet->item(row, ColStatus);
    QTableWidgetItem *r = ASG_Fleet->item(row, ColResult);
    if (!s || !r)
        return;
    s->setIcon(icon);
    s->setText(status);
    s->setToolTip(hint);
    r->setText(result);
    r->setToolTip(hint);
}

void TFFleetUpdate::Btn_LoadClick()
{
    const QString path = m_chooseOpen ? m_chooseOpen() : QString();
    if (path.isEmpty())
        return;
    const Result<QByteArray> bytes = readChosenFile(path);
    if (!bytes.ok) {
        Messages::showError(this, bytes.error);
        return;
    }
    const Result<QList<FleetRow>> read = readFleetFile(bytes.value);
    if (!read.ok) {
        showChosenFileError(this, path, read.error);
        return;
    }
    setRows(read.value);
}

void TFFleetUpdate::Btn_AddClick()
{
    FleetRow row;
    row.configuration = m_ctx.ws.ProjectName;
    appendRow(row);
    forgetResults();
    const int r = ASG_Fleet->rowCount() - 1;
    ASG_Fleet->setCurrentCell(r, row.configuration.isEmpty() ? ColConfiguration : ColAddress);
    // The cell has the focus, typing edits it; no editor is open yet, which would take the
    // first Escape for itself instead of leaving the window.
    ASG_Fleet->setFocus();
}

void TFFleetUpdate::sortRows(int column, Qt::SortOrder order)
{
    const int n = ASG_Fleet->rowCount();
    if (column < 0 || n < 2)
        return;
    const auto options = [this](int r) {
        return qobject_cast<QComboBox *>(ASG_Fleet->cellWidget(r, ColOption));
    };
    const auto key = [&](int r) {
        if (column == ColOption)
            return QString::number(options(r)->currentIndex());
        if (column == ColReadBack)
            return QString::number(ASG_Fleet->item(r, ColReadBack)->checkState());
        return ASG_Fleet->item(r, column)->text();
    };
    QList<int> from(n);
    std::iota(from.begin(), from.end(), 0);
    std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
        const int c = compareAsRead(key(a), key(b));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // The option lists stay in their cells; their choices move with the rows.
    const QSignalBlocker quiet(ASG_Fleet);
    QList<QList<QTableWidgetItem *>> items(n);
    QList<int> chosen(n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < ColCount; ++c)
            items[r] << (c == ColOption ? nullptr : ASG_Fleet->takeItem(r, c));
        chosen[r] = options(r)->currentIndex();
    }
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < ColCount; ++c)
            if (c != ColOption)
                ASG_Fleet->setItem(r, c, items[from[r]][c]);
        options(r)->setCurrentIndex(chosen[from[r]]);
    }
    filterRows();
}

void TFFleetUpdate::filterRows()
{
    for (int r = 0; r < ASG_Fleet->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColCount; ++c)
            cells << (c == ColOption ? qobject_cast<QComboBox *>(ASG_Fleet->cellWidget(r, c))->currentText()
                                     : ASG_Fleet->item(r, c)->text());
        ASG_Fleet->setRowHidden(r, !cellsHold(cells, E_Filter->text()));
    }
}

void TFFleetUpdate::Btn_RemoveClick()
{
    QList<int> chosen;
    for (const QModelIndex &index : ASG_Fleet->selectionModel()->selectedRows())
        chosen.append(index.row());
    // With no full row selected, the row of the current cell is removed; with no current cell
    // either, nothing is.
    if (chosen.isEmpty() && ASG_Fleet->currentRow() >= 0)
        chosen.append(ASG_Fleet->currentRow());
    // Removing from the bottom up keeps the remaining numbers valid. For rows 1 and 3, removing 1
    // first would move row 3 to 2, and the next removal would hit the wrong row.
    std::sort(chosen.begin(), chosen.end(), std::greater<int>());
    for (int r : chosen)
        ASG_Fleet->removeRow(r);
    forgetResults();
}

// Marks every row; true when none was refused.
bool TFFleetUpdate::Btn_CheckClick()
{
    const TextTable &t = m_ctx.texts;
    const QList<FleetRow> list = rows();
    if (list.isEmpty()) {
        Messages::showError(this, t.text(1227));
        return false;
    }
    PreflightOptions options;
    options.strict = CB_Strict->isChecked();
    options.updaterPath = m_update.updaterPath;
    QList<RowCheck> checks;
    {
        const BusyWindow busy(this);
        checks = preflight(m_ctx.ws, t, list, options);
    }
    int counts[3] = {0, 0, 0};
    for (int r = 0; r < checks.size(); ++r) {
        const RowCheck &c = checks[r];
        ++counts[int(c.verdict)];
        const QStringList all = c.errors + c.notes;
        const QStyle::StandardPixmap picture = c.verdict == RowVerdict::Ready ? QStyle::SP_DialogApplyButton
                                               : c.verdict == RowVerdict::Flagged
                                                   ? QStyle::SP_MessageBoxWarning
                                                   : QStyle::SP_MessageBoxCritical;
        markRow(r, icon(picture), verdictText(c.verdict), all.value(0), all.join(u'\n'));
    }
    setLabelText(L_Status, formatText(t.text(1228), {QString::number(counts[0]), QString::number(counts[1]),
                                                     QString::number(counts[2])}));
    if (anyRefused(checks)) {
        m_reports = refusalReports(list, checks);
        Btn_Save_Report->setEnabled(true);
        return false;
    }
    return true;
}

// Everything but Cancel takes no input while the devices are updated.
void TFFleetUpdate::setRunning(bool running)
{
    m_running = running;
    for (QWidget *w : std::initializer_list<QWidget *>{Btn_Load, Btn_Add, Btn_Remove, CB_Strict, ASG_Fleet,
                                                       Btn_Close, Btn_Save_Report, Btn_Check, Btn_Start})
        w->setEnabled(!running);
    // Has to follow the loop, which would enable the button even with no reports to save. For the
    // same reason the caller sets m_reports before it calls setRunning(false).
    Btn_Save_Report->setEnabled(!running && !m_reports.isEmpty());
    Btn_Cancel->setEnabled(running);
    if (running)
        Btn_Cancel->setFocus();
}

void TFFleetUpdate::Btn_StartClick()
{
    const TextTable &t = m_ctx.texts;
    if (!Btn_CheckClick()) {
        if (!rows().isEmpty())
            Messages::showError(this, t.text(1226));
        return;
    }
    const QList<FleetRow> list = rows();
    FleetEnvironment env;
    env.update = m_update;
    env.update.echo = m_echo.get();
    env.update.whileWaiting = env.update.whilePinging = [] { QCoreApplication::processEvents(); };
    env.cancelled = [this] { return m_cancelled; };
    int ok = 0;
    env.deviceStarting = [this, &list, &t](qsizetype i) {
        markRow(int(i), icon(QStyle::SP_BrowserReload), QString(), QString(), QString());
        setLabelText(L_Status, formatText(t.text(1229), {QString::number(i + 1), QString::number(list.size()),
                                                         list[i].address}));
        QCoreApplication::processEvents();
    };
    env.deviceEnded = [this, &ok](qsizetype i, const DeviceReport &r) {
        const bool good = r.outcome == DeviceOutcome::Ok;
        ok += good;
        markRow(int(i), icon(good ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical),
                outcomeLabel(r.outcome), r.detail, r.detail);
        PB_Fleet->setValue(int(i) + 1);
    };
    m_cancelled = false;
    m_reports.clear();
    PB_Fleet->setRange(0, int(list.size()));
    PB_Fleet->setTextVisible(true);
    PB_Fleet->setValue(0);
    setRunning(true);
    m_reports = runFleet(m_ctx.ws, list, env);
    for (int r = 0; r < m_reports.size(); ++r)
        if (m_reports[r].outcome == DeviceOutcome::NotRun)
            markRow(r, QIcon(), outcomeLabel(DeviceOutcome::NotRun), m_reports[r].detail,
                    m_reports[r].detail);
    setRunning(false);
    setLabelText(L_Status,
                 formatText(t.text(1231), {QString::number(ok), QString::number(m_reports.size())}));
    Btn_Start->setFocus();
}

void TFFleetUpdate::Btn_CancelClick()
{
    // This only sets a flag that the run reads through env.cancelled, so the click returns at once
    // and the run ends later. The button stays disabled until the next run, so one request is
    // enough.
    m_cancelled = true;
    Btn_Cancel->setEnabled(false);
    setLabelText(L_Status, m_ctx.texts.text(1230));
}

void TFFleetUpdate::Btn_Save_ReportClick()
{
    const QString path = m_chooseSave ? m_chooseSave() : QString();
    if (path.isEmpty())
        return;
    // reportBytes() is given the path as well as the reports. The atomic write is meant to leave
    // either the old file or the complete new one.
    if (const FileResult written = writeFileAtomic(path, reportBytes(path, m_reports)); !written.ok)
        Messages::showError(this, written.error);
}

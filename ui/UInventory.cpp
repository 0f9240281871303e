/*
 * Lists the workspace's configurations with their inventory values, and lets the user filter,
 * export or open them. refresh() reads m_inventory when the window is shown and on F5; showRows()
 * turns it into list rows and ends in applyFilter(), which hides rows, picks a current one and
 * decides whether Open is enabled. Set_Lang() redraws from the same data without reading again.
 * The window does not open a configuration itself: openCurrent() hands the first column's text to
 * the m_open callback and closes.
 */
#include "ui/UInventory.h"

#include "base/BuildConstants.h"
#include "core/Workspace.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "ui/FileDialogs.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/Messages.h"
#include "widgets/ReportList.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

constexpr int kWidth = 980;
constexpr int kFilterTop = kTitleBandHeight + 8;
constexpr int kListTop = kFilterTop + 30;
constexpr int kListHeight = 330;
constexpr int kBandTop = kListTop + kListHeight + 32;
// The text table's headers follow the keys of the inventory, from this index.
constexpr int kFirstHeader = 3220;

// The keys the window shows, the error last; the hashes go into the Compiled cell's tooltip.
QStringList shownKeys()
{
    // The error is taken from its place and appended, so the columns do not match inventoryKeys()
    // by number: code that needs a value or a header must look the key up.
    QStringList keys = inventoryKeys();
    for (const char *key : {"bank1_sha256", "bank2_sha256", "error"})
        keys.removeAll(QLatin1String(key));
    return keys << QStringLiteral("error");
}
const QStringList kShown = shownKeys();
const QStringList kNumbers = {"port", "server_days_left", "known_enabled", "variables"};
// Every column but the last, the error, which takes the rest; the cells widen them further.
const QList<int> kColumnWidths{110, 100, 50, 40, 150, 120, 150, 70, 150, 60, 150, 70, 150, 150, 70};
constexpr int kSortRole = Qt::UserRole;

// Numbers sort as numbers; every other cell by its text, in which ISO times sort as times.
class InventoryItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(column, kSortRole), b = other.data(column, kSortRole);
        // As numbers 9 comes before 10, as text after it. A blank cell has no number, so the pair
        // is compared as text and the blank sorts first.
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return text(column) < other.text(column);
    }
};

} // namespace

TFInventory::TFInventory(UiContext &ctx, OpenConfiguration open, Clock now, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_open(std::move(open)), m_now(std::move(now))
{
    setObjectName(QStringLiteral("TFInventory"));
    // Set_Lang() ends in showRows(), so the controls must exist; nothing has been read yet and the
    // list stays empty until the first show.
    createControls();
    Set_Lang();
}

void TFInventory::createControls()
{
    const TitleBand title = createTitleBand(this, kWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    L_Filter = createLabel(this, QStringLiteral("L_Filter"), 16, kFilterTop + 4);
    E_Filter = new QLineEdit(this);
    E_Filter->setObjectName(QStringLiteral("E_Filter"));
    E_Filter->setGeometry(120, kFilterTop, 300, 24);
    E_Filter->setClearButtonEnabled(true);
    L_Filter->setBuddy(E_Filter);
    connect(E_Filter, &QLineEdit::textChanged, this, &TFInventory::applyFilter);
    // Typed down to one row, Enter opens it.
    connect(E_Filter, &QLineEdit::returnPressed, this, &TFInventory::openCurrent);

    LV_Inventory =
        createReportList(this, QStringLiteral("LV_Inventory"), QRect(16, kListTop, kWidth - 32, kListHeight),
                         QStringList(kShown.size(), QString()), kColumnWidths);
    LV_Inventory->setSortingEnabled(true);
    LV_Inventory->header()->setSectionsClickable(true);
    connect(LV_Inventory, &QTreeWidget::activated, this, &TFInventory::openCurrent);

    L_Count = createLabel(this, QStringLiteral("L_Count"), 16, kListTop + kListHeight + 8);

    QWidget *band = createButtonBand(this, kWidth, kBandTop + kButtonBandHeight);
    Btn_Open = createBandButton(band, QStringLiteral("Btn_Open"), QStyle::SP_DirOpenIcon, 16);
    Btn_Export = createBandButton(band, QStringLiteral("Btn_Export"), QStyle::SP_DialogSaveButton, 136);
    Btn_Close =
        createBandButton(band, QStringLiteral("Btn_Close"), QStyle::SP_DialogCloseButton, kWidth - 126);
    // Enter belongs to the list: it opens the row, never a button by surprise.
    for (QPushButton *b : {Btn_Open, Btn_Export, Btn_Close})
        b->setAutoDefault(false);
    connect(Btn_Open, &QPushButton::clicked, this, &TFInventory::openCurrent);
    connect(Btn_Export, &QPushButton::clicked, this, &TFInventory::Btn_ExportClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFInventory::reject);
    // A shortcut of the window, so F5 works from the filter as well as from the list.
    auto *again = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(again, &QShortcut::activated, this, &TFInventory::refresh);
    const QSize design(kWidth, kBandTop + kButtonBandHeight);
    followWindowBands(title.band, band, design, {Btn_Close});
    followParent(LV_Inventory, GrowWidth | GrowHeight, design);
    followParent(L_Count, FollowBottom, design);
    makeResizableWindow(this, design.width(), design.height());
    keepWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry, design);
}

void TFInventory::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setWindowTitle(t.text(3242));
    setLabelText(L_SW_Code, Build::SoftwareCode);
    setLabelText(L_SW_Desc, t.text(3242));
    LV_Inventory->setAccessibleName(t.text(3242));
    setLabelText(L_Filter, t.text(3243));
    E_Filter->setPlaceholderText(t.text(3244));
    // The header texts are numbered by the order of inventoryKeys(), not by column: the key at
    // index 4 is titled by text 3224 wherever it is shown.
    const QStringList keys = inventoryKeys();
    QStringList headers;
    for (const QString &key : kShown)
        headers << t.text(kFirstHeader + int(keys.indexOf(key)));
    LV_Inventory->setHeaderLabels(headers);
    fitHeaderSections(LV_Inventory->header(), kColumnWidths);
    Btn_Open->setText(t.text(3245));
    Btn_Open->setToolTip(t.text(3246));
    Btn_Export->setText(t.text(3247));
    Btn_Export->setToolTip(t.text(3248));
    Btn_Close->setText(t.text(3252));
    Btn_Close->setToolTip(t.text(3253));
    showRows();
}

void TFInventory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as a return from minimised, keep the rows and
    // the selection.
    if (event->spontaneous())
        return;
    refresh();
    LV_Inventory->setFocus(Qt::OtherFocusReason);
}

void TFInventory::refresh()
{
    // The clock is asked on each read, so expiry is judged at the time of the refresh, with the
    // days from the settings.
    m_inventory = readInventory(m_ctx.ws, m_now(), m_ctx.ws.Settings.ExpiringDays);
    showRows();
}

void TFInventory::showRows()
{
    const TextTable &t = m_ctx.texts;
    const QStringList keys = inventoryKeys();
    // With sorting on, rows could move while their cells are still being filled in.
    LV_Inventory->setSortingEnabled(false);
    LV_Inventory->clear();
    int expiring = 0;
    for (const InventoryRow &r : std::as_const(m_inventory.rows)) {
        const QStringList values = inventoryValues(m_inventory, r);
        auto *item = new InventoryItem(LV_Inventory);
        for (int c = 0; c < kShown.size(); ++c) {
            const QString &key = kShown[c];
            const QString &v = values[keys.indexOf(key)];
            // A value of exactly true or false becomes a translated word, which is then also what
            // the filter finds.
            setReportCell(item, c, v == u"true" ? t.text(3238) : v == u"false" ? t.text(3239) : v);
            // A blank value gets no number, since toLongLong() would make it 0 and sort it among
            // the real ones.
            if (kNumbers.contains(key) && !v.isEmpty())
                item->setData(c, kSortRole, v.toLongLong());
        }
        if (!r.bank1Sha256.isEmpty())
            item->setToolTip(
                int(kShown.indexOf("compiled_at")),
                QStringLiteral("bank1.bin %1\nbank2.bin %2")
                    .arg(QString::fromLatin1(r.bank1Sha256), QString::fromLatin1(r.bank2Sha256)));
        // Expiry goes first: a row that is expiring and also has an error shows the warning icon
        // and is counted.
        if (rowExpiring(r, m_inventory.at, m_inventory.expiringDays)) {
            ++expiring;
            item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        } else if (!r.error.isEmpty()) {
            item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxCritical));
        }
    }
    for (int c = 0; c + 1 < int(kShown.size()); ++c)
        widenColumnToCells(LV_Inventory, c);
    // Sorted as read, by the earliest expiry, until a header is clicked.
    LV_Inventory->setSortingEnabled(true);
    LV_Inventory->header()->setSortIndicator(-1, Qt::AscendingOrder);
    if (LV_Inventory->topLevelItemCount() > 0)
        LV_Inventory->setCurrentItem(LV_Inventory->topLevelItem(0));
    // The counts cover all rows read, so the filter does not change them.
    setLabelText(L_Count, formatText(t.text(3240),
                                     {QString::number(expiring), QString::number(m_inventory.rows.size()),
                                      QString::number(m_inventory.expiringDays)}));
    // New items start out visible, so a filter still in the box must be applied again.
    applyFilter();
}

void TFInventory::applyFilter()
{
    const QString filter = E_Filter->text().trimmed();
    for (int n = 0; n < LV_Inventory->topLevelItemCount(); ++n) {
        QTreeWidgetItem *item = LV_Inventory->topLevelItem(n);
        // A row matches if one of its shown texts contains the filter; the hashes in the tooltip
        // are not searched.
        bool match = filter.isEmpty();
        for (int c = 0; c < item->columnCount() && !match; ++c)
            match = item->text(c).contains(filter, Qt::CaseInsensitive);
        item->setHidden(!match);
    }
    QTreeWidgetItem *current = LV_Inventory->currentItem();
    // Hiding a row does not move the current item off it. With rows A, B and C, A current and only
    // B and C matching, B becomes current.
    if (!current || current->isHidden()) {
        for (int n = 0; n < LV_Inventory->topLevelItemCount(); ++n)
            if (!LV_Inventory->topLevelItem(n)->isHidden()) {
                LV_Inventory->setCurrentItem(LV_Inventory->topLevelItem(n));
                break;
            }
    }
    current = LV_Inventory->currentItem();
    // If no row matches, the current item is still a hidden one, so having a current item is not
    // enough.
    Btn_Open->setEnabled(current && !current->isHidden());
}

void TFInventory::openCurrent()
{
    const QTreeWidgetItem *item = LV_Inventory->currentItem();
    // Enter in the filter comes here without passing the button, so a hidden row is ruled out
    // again, as is an empty callback.
    if (!item || item->isHidden() || !m_open)
        return;
    m_open(item->text(0));
    accept();
}

void TFInventory::Btn_ExportClick()
{
    const TextTable &t = m_ctx.texts;
    const QString path = FileDialogs::saveFileName(this, t.text(3248), t.text(3249));
    if (path.isEmpty())
        return;
    // Written from m_inventory and not from the list, so the filter and the sorting have no effect
    // on the file.
    if (const FileResult w = writeChosenFile(path, inventoryCsv(m_inventory)); !w.ok)
        Messages::showError(this, w.error);
}

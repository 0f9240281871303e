#include "ui/UCompare.h"

#include "base/BuildConstants.h"
#include "compiler/DeviceLabels.h"
#include "compiler/ImageDump.h"
#include "compiler/ImageMeaning.h"
#include "core/ConfigurationDiff.h"
#include "core/Configuration.h"
#include "core/FieldLabels.h"
#include "core/Workspace.h"
#include "lint/Finding.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/ReportList.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"
#include "ui/ReportListView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

constexpr int kWidth = 760;
constexpr int kListTop = kTitleBandHeight + 36;
constexpr int kListHeight = 300;
constexpr int kBandTop = kListTop + kListHeight + 32;
constexpr int kFilterWidth = 200;
enum Column { ColFile, ColPlace, ColFirst, ColSecond, ColNote, ColCount };
const QList<int> kColumnWidths{130, 170, 140, 140};

struct Loaded
{
    Workspace ws;
    Configuration conf;
};

// The three files of a configuration, read once.
FileResult load(const Workspace &base, const QString &name, Loaded &into)
{
    into.ws = base;
    Activate_Configuration(into.ws, name);
    Result<Configuration> read = loadConfiguration(into.ws);
    if (!read.ok)
        return FileResult::failure(read.error);
    into.conf = std::move(read.value);
    return FileResult::success();
}

// As `diff`, or `diff --images` with images set: compiled in memory, bin/ left alone.
Result<QList<Difference>> differences(const Loaded (&c)[2], bool images)
{
    if (!images)
        return Result<QList<Difference>>::success(compareForDevice(c[0].conf, c[1].conf).differences);
    return compareCompiledImages(c[0].conf, c[1].conf);
}

// What one side holds: the value, its row, or that it has none; secrets only as changed.
QString sideValue(const TextTable &t, const Difference &d, int side)
{
    using Kind = Difference::Kind;
    const QString &value = side == 0 ? d.before : d.after;
    switch (d.kind) {
    case Kind::Changed:
        return d.withoutValues ? t.text(3502) : formatText(t.text(2902), {value});
    case Kind::Moved:
        return t.text(3503).arg(value);
    case Kind::Added:
    case Kind::Removed:
        return (d.kind == Kind::Added) == (side == 1) ? t.text(3503).arg(value) : t.text(3504);
    }
    return value;
}

// The causes by their labels, or with labels null as the files name them, and whether
// the device gets the change.
QString shownNote(const TextTable &t, const Difference &d, const TextTable *labels)
{
    const QString from =
        d.from.isEmpty() ? QString() : formatText(t.text(1090), {differenceSources(d, labels)});
    if (!d.notOnDevice)
        return from;
    return from.isEmpty() ? t.text(1091) : formatText(t.text(2903), {from});
}

// The files' fields by the form's labels, the device's by the names of its images' fields.
QString shownPlace(const TextTable &t, const Difference &d)
{
    const bool image = d.file.endsWith(QLatin1String(".bin"));
    if (!image)
        return labelledPlace(t, d.file, d.where);
    // An image's size is named as lint names it.
    return d.where == QLatin1String("size") ? findingPlace(d.where) : deviceFieldLabel(t, d.where);
}

} // namespace

TFCompare::TFCompare(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFCompare"));
    createControls();
    Set_Lang();
}

void TFCompare::createControls()
{
    const TitleBand title = createTitleBand(this, kWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_Pair = createLabel(this, QStringLiteral("L_Pair"), 16, kTitleBandHeight + 10);
    CB_Images = new QCheckBox(this);
    CB_Images->setObjectName(QStringLiteral("CB_Images"));
    CB_Images->setGeometry(kWidth - 216, kTitleBandHeight + 6, 200, 22);
    connect(CB_Images, &QCheckBox::toggled, this, &TFCompare::refresh);

    LV_Differences = createReportList(this, QStringLiteral("LV_Differences"),
                                      QRect(16, kListTop, kWidth - 32, kListHeight),
                                      QStringList(ColCount, QString()), kColumnWidths);
    L_Count = createLabel(this, QStringLiteral("L_Count"), 16, kListTop + kListHeight + 8);
    E_Filter = createFilterBox(
        this, QRect(kWidth - 16 - kFilterWidth, kListTop + kListHeight + 4, kFilterWidth, 24));
    m_view = new ReportListView(LV_Differences, E_Filter);

    QWidget *band = createButtonBand(this, kWidth, kBandTop + kButtonBandHeight);
    Btn_Close =
        createBandButton(band, QStringLiteral("Btn_Close"), QStyle::SP_DialogCloseButton, kWidth - 126);
    connect(Btn_Close, &QPushButton::clicked, this, &TFCompare::reject);
    // The list and the bands grow with the window; the images' choice keeps its corner.
    const QSize design(kWidth, kBandTop + kButtonBandHeight);
    followWindowBands(title.band, band, design, {Btn_Close});
    followParent(CB_Images, FollowRight, design);
    followParent(LV_Differences, GrowWidth | GrowHeight, design);
    followParent(L_Count, FollowBottom, design);
    followParent(E_Filter, FollowBottom | FollowRight, design);
    makeResizableWindow(this, design.width(), design.height());
    keepWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry, design);
}

void TFCompare::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setWindowTitle(t.text(1360));
    setLabelText(L_SW_Code, Build::SoftwareCode);
    setLabelText(L_SW_Desc, t.text(1361));
    LV_Differences->setAccessibleName(t.text(1361));
    showHeaders();
    setFilterBoxTexts(E_Filter, t);
    CB_Images->setText(t.text(1366));
    CB_Images->setToolTip(t.text(1367));
    Btn_Close->setText(t.text(1370));
    Btn_Close->setToolTip(t.text(1371));
    if (!m_first.isEmpty())
        refresh();
}

void TFCompare::compare(const QString &first, const QString &second)
{
    m_first = first;
    m_second = second;
    refresh();
    LV_Differences->setFocus(Qt::OtherFocusReason);
}

// The two sides' columns are headed by their configurations' names.
void TFCompare::showHeaders()
{
    const TextTable &t = m_ctx.texts;
    LV_Differences->setHeaderLabels({t.text(1363), t.text(1364), m_first, m_second, t.text(3505)});
    fitHeaderSections(LV_Differences->header(), kColumnWidths);
}

void TFCompare::refresh()
{
    const TextTable &t = m_ctx.texts;
    // One call: a name holding "%2" must not take the other.
    setElidedLabelText(L_Pair, t.text(1362).arg(m_first, m_second), CB_Images->x() - 24);
    showHeaders();
    LV_Differences->clear();
    Loaded loaded[2];
    FileResult read = load(m_ctx.ws, m_first, loaded[0]);
    if (read.ok)
        read = load(m_ctx.ws, m_second, loaded[1]);
    const Result<QList<Difference>> found = read.ok ? differences(loaded, CB_Images->isChecked())
                                                    : Result<QList<Difference>>::failure(read.error);
    for (const Difference &d : found.value) {
        auto *item = new ReportItem(LV_Differences);
        setReportCell(item, ColFile, d.file);
        setReportCell(item, ColPlace, shownPlace(t, d), d.where);
        setReportCell(item, ColFirst, sideValue(t, d, 0));
        setReportCell(item, ColSecond, sideValue(t, d, 1));
        setReportCell(item, ColNote, shownNote(t, d, &t), shownNote(t, d, nullptr));
    }
    m_view->refilled();
    const qsizetype n = found.value.size();
    // Differences of the texts alone leave the device as it is: the summary says so.
    const int counted = reachesDevice(found.value) ? (n == 1 ? 1374 : 1368) : (n == 1 ? 1093 : 1092);
    const QString summary = !found.ok ? found.error : n == 0 ? t.text(1369) : t.text(counted).arg(n);
    setLabelText(L_Count, summary);
    if (LV_Differences->topLevelItemCount() > 0)
        LV_Differences->setCurrentItem(LV_Differences->topLevelItem(0));
}

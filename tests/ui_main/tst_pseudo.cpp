/*
 * Drives the program's windows and messages under the pseudo language and reports each piece of
 * shown text that the language table does not account for. PseudoWorld writes the configurations,
 * starts the main window and makes the pseudo table active; the function in a test row then opens
 * a window or provokes a message. Window texts are gathered from the widget tree as Shown entries,
 * and both these and the messages go through untranslated(), which takes away table texts, paths
 * and user data and returns the rest. The later tests check the order of composed texts and the
 * captions of message box buttons. Active texts, responders and button captions are shared by the
 * whole process, so a test that changes them has to put them back.
 */
#include "FleetFixture.h"
#include "PseudoLanguage.h"
#include "UiTestSupport.h"

#include "base/BuildConstants.h"
#include "core/FieldLabels.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "text/Message.h"
#include "tableeditor/ByteMapPane.h"
#include "ui/FileDialogs.h"
#include "ui/UAbout.h"
#include "ui/UBoot.h"
#include "ui/UCompare.h"
#include "ui/UDiagnostics.h"
#include "ui/UFleetUpdate.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UInventory.h"
#include "ui/UNew_Project.h"
#include "ui/UOpenConf.h"
#include "ui/UParGen.h"
#include "ui/USoftOptions.h"
#include "ui/UTLS_Server_Known_Cert.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/TextInput.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QtTest>

// Every text a window shows in the pseudo language, where each text of the table
// stands between markers: a text without them is a literal of the window or of
// the logic, which a language file could never translate.
class TestPseudo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row. A slot ending in _data is no
    // test itself: it fills the table of rows for the slot of the same name.
    void cleanup();
    void windowsShowOnlyTableTexts_data();
    void windowsShowOnlyTableTexts();
    void messagesComeFromTheTable_data();
    void messagesComeFromTheTable();
    void composedTextsFollowTheLanguage_data();
    void composedTextsFollowTheLanguage();
    void messageBoxButtonsFollowTheLanguage_data();
    void messageBoxButtonsFollowTheLanguage();
    void messageBoxButtonsKeepACaption();
};

namespace {

// Both names serve twice: the fixture creates configurations under them, and kUserData lets them
// appear untranslated in any window.
const QString kPlant = QStringLiteral("Plant");
const QString kOther = QStringLiteral("Other");

// What the user typed or the files hold: shown as they are.
const QStringList kUserData = {
    kPlant,
    kOther,
    QStringLiteral("not a certificate"),
    QStringLiteral("junk"),
    QStringLiteral("Warn"),
    QStringLiteral("Gateway"),
    QStringLiteral("soon"),
    QStringLiteral("Digital (Bit)"),
    QStringLiteral("Int to Float"),
    QStringLiteral("Float to Int"),
    QStringLiteral("Float"),
    QStringLiteral("Int"),
    QStringLiteral("None"),
    QStringLiteral("English"),
    Build::WindowTitle,
    Build::SoftwareDesc,
    Build::SoftwareCode,
    Build::DocumentCode,
    Build::MakerHost,
};

// File names, names of the files' fields (Name_Of_Server), finding codes, the protocols'
// names and the lists' Y and N; numbers and addresses count as neutral.
const QRegularExpression kDataPatterns[] = {
    QRegularExpression(QStringLiteral(R"(\b[\w-]+\.(xml|bin|csv|pem|json|txt|lng|sim)\b)")),
    QRegularExpression(QStringLiteral(R"(\b[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+\b)")),
    QRegularExpression(QStringLiteral(R"(\b[A-Z]\d{4}\b)")),
    QRegularExpression(QStringLiteral(R"(\b0x[0-9A-Fa-f]+\b)")),
    QRegularExpression(QStringLiteral(R"(\b(IEC61850|TLS|IP|NTP|Y|N)\b)")),
};

// The pseudo language's texts cut at their placeholders, the longest first: what is left
// of a shown text without them came from elsewhere, the arguments put into a text included.
const QStringList &tablePieces()
{
    // Built on the first call and kept, since the table is the same for every text checked.
    static const QStringList pieces = [] {
        TextTable pseudo;
        loadPseudoLanguage(pseudo);
        // One or two digits, as in QString::arg(), so %1 and %12 are both cut out whole.
        static const QRegularExpression placeholder(QStringLiteral("%\\d{1,2}"));
        static const QRegularExpression letter(QStringLiteral("\\p{L}"));
        QSet<QString> all;
        // A table text "⟦Row %1 of %2⟧" would give "⟦Row ", " of " and "⟧". The last has no letter
        // and is dropped; if it stays in a shown text, it counts as neutral punctuation. Each
        // piece is kept with and without its mnemonic, because addWidget() strips the mnemonic
        // from buttons but not from other texts. The set removes the many doubles.
        for (int i = 0; i < TextTable::Size; ++i)
            for (const QString &piece : pseudo.text(i).split(placeholder))
                if (piece.contains(letter))
                    all << piece << withoutMnemonic(piece);
        QStringList sorted(all.begin(), all.end());
        // Longest first, because a short piece taken out early could break a longer one that
        // contains it, and the remains of the longer one would then be reported.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &x, const QString &y) { return x.size() > y.size(); });
        return sorted;
    }();
    return pieces;
}

QString withoutTableTexts(QString shown)
{
    // A text cut with "…" at the end of its place.
    static const QRegularExpression cut(QStringLiteral("⟦[^⟦⟧]*…$"));
    // A cut text has lost its closing marker and its end, so no whole piece would match it. The
    // pattern accepts only an opening marker with no other marker up to the final "…".
    shown.replace(cut, QStringLiteral("\n"));
    // Each piece leaves a line break behind rather than nothing: the text on its two sides cannot
    // join into a new word, and untranslated() later splits at these breaks.
    for (const QString &piece : tablePieces())
        if (shown.contains(piece))
            shown.replace(piece, QStringLiteral("\n"));
    return shown;
}

// The parts of a shown text that are neither the table's nor user data.
QStringList untranslated(const QString &shown, const QString &folder, const QStringList &fixed = {})
{
    // Only blanks, digits, punctuation and symbols, or nothing at all. A single letter is enough
    // to make a part count as untranslated.
    static const QRegularExpression neutral(QStringLiteral(R"(^[\s\d\p{P}\p{S}]*$)"));
    // The table texts have to go first. If user data such as "Int" or "Float" were removed before
    // them, a table text containing that word would be torn apart and no longer match its piece.
    // For example, with "⟦Row " in the table, "⟦Row 3⟧: Plant, oops" becomes "3⟧: Plant, oops",
    // then loses "Plant", and only ", oops" is returned.
    QString rest = withoutTableTexts(shown);
    // Paths in the tool's folder.
    for (const QString &f : {folder, QDir::toNativeSeparators(folder)})
        rest.replace(QRegularExpression(QRegularExpression::escape(f) + QStringLiteral(R"([^\s"]*)")),
                     QStringLiteral("\n"));
    // Paths are already gone at this point, as a name like "Plant" removed from inside a path
    // would have cut the path in two.
    QStringList data = kUserData + fixed;
    // The longest first: a name may hold another.
    std::sort(data.begin(), data.end(),
              [](const QString &x, const QString &y) { return x.size() > y.size(); });
    // The look-around on both sides demands a whole word, so "Int" is not taken out of "Interval".
    // The names are escaped because they may hold characters with a meaning in a pattern.
    for (const QString &d : data)
        rest.replace(QRegularExpression(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(d)
                                        + QStringLiteral("(?!\\w)")),
                     QStringLiteral("\n"));
    for (const QRegularExpression &pattern : kDataPatterns)
        rest.replace(pattern, QStringLiteral("\n"));
    // An empty result means that the text is fully accounted for; callers treat anything else as a
    // finding.
    QStringList left;
    for (const QString &part : rest.split(u'\n'))
        if (!neutral.match(part).hasMatch())
            left << part.trimmed();
    return left;
}

// A hint as rich text is wrapped into lines: read whole again.
QString plain(const QString &text)
{
    // Plain text is returned untouched, so a "<" or a line break in it keeps its place.
    if (!Qt::mightBeRichText(text))
        return text;
    // The breaks are deleted before the conversion, because toPlainText() would turn them into
    // line ends and a table text wrapped over two lines would no longer match its piece. The copy
    // is needed as remove() changes the string in place.
    return QTextDocumentFragment::fromHtml(QString(text).remove(QStringLiteral("<br>"))).toPlainText();
}

// A report cell's hint holds its text, wrapped, then the files' name for it, which stays as it is.
bool onlyNamesTheFilesField(const QString &hint, const QString &text)
{
    // Wrapping can add or swallow blanks, so both sides are compared without them.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    // Only the start has to agree, as the files' name follows the text. A plain hint never
    // qualifies and is checked like any other text; an empty cell text matches every rich hint.
    return Qt::mightBeRichText(hint) && plain(hint).remove(blanks).startsWith(QString(text).remove(blanks));
}

// One text as found in a window. The place is used only for the failure message, so it has to be
// recognisable but need not be unique.
struct Shown
{
    QString where;
    QString text;
};

// Walks the model itself rather than the view, so rows that are scrolled away or collapsed are
// read too. Rows and columns are numbered within their parent, so cells at different depths of a
// tree can carry the same place.
void addModel(const QAbstractItemModel *model, const QModelIndex &parent, const QString &where,
              QList<Shown> &out)
{
    for (int r = 0; r < model->rowCount(parent); ++r)
        for (int c = 0; c < model->columnCount(parent); ++c) {
            const QModelIndex i = model->index(r, c, parent);
            const QString text = i.data(Qt::DisplayRole).toString();
            const QString hint = i.data(Qt::ToolTipRole).toString();
            const QString cell = where + QStringLiteral(" cell %1,%2").arg(r).arg(c);
            out.append({cell, text});
            // The hint is skipped only when it repeats the cell's text, which was just added and
            // is checked by itself; the file's field name behind it is not meant to be translated.
            if (!onlyNamesTheFilesField(hint, text))
                out.append({cell + QStringLiteral(" hint"), hint});
            // Children are followed from column 0 only, the column where Qt's models hang them by
            // convention. This also ends the recursion, as a leaf reports no rows.
            if (c == 0)
                addModel(model, i, where, out);
        }
}

void addHeaders(const QAbstractItemView *view, const QString &where, QList<Shown> &out)
{
    const QAbstractItemModel *model = view->model();
    // The test for the model stands in the loop condition, so a view without a model adds nothing.
    for (int c = 0; model && c < model->columnCount(view->rootIndex()); ++c)
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
            out.append({where + QStringLiteral(" header %1").arg(c),
                        model->headerData(c, Qt::Horizontal, role).toString()});
}

// Every text the widget shows: its own and that of its parts.
void addWidget(const QWidget *w, QList<Shown> &out)
{
    // Widgets without an object name are reported under their class name.
    const QString where =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    // The checks below are separate ifs and not a chain, because one widget can match several of
    // them. Empty texts are added as well and fall out later as neutral.
    out.append({where + QStringLiteral(" tooltip"), w->toolTip()});
    // "[*]" is Qt's placeholder for the mark of unsaved changes and is never shown as such.
    if (w->isWindow())
        out.append({where + QStringLiteral(" title"), w->windowTitle().remove(QStringLiteral("[*]"))});
    if (const auto *label = qobject_cast<const QLabel *>(w))
        out.append({where, label->text()});
    if (const auto *button = qobject_cast<const PictureButton *>(w))
        out.append({where + QStringLiteral(" hint"), button->hint()});
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        out.append({where, withoutMnemonic(button->text())});
    if (const auto *box = qobject_cast<const QGroupBox *>(w))
        out.append({where, box->title()});
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        out.append({where + QStringLiteral(" placeholder"), edit->placeholderText()});
    // A byte of the map by itself and one that two rows share.
    if (const auto *map = dynamic_cast<const ByteMapPane *>(w))
        for (int byte : {0, 2})
            out.append({where + QStringLiteral(" byte"), map->byteText(byte)});
    if (const auto *box = dynamic_cast<const ExactTextBox *>(w))
        out.append({where + QStringLiteral(" note"), box->moreLinesNote()});
    if (const auto *bar = qobject_cast<const QProgressBar *>(w))
        out.append({where, bar->text()});
    // Text and hint of a tab are joined by a blank and checked as one entry; pages that are not in
    // front are included.
    if (const auto *tabs = qobject_cast<const QTabWidget *>(w))
        for (int i = 0; i < tabs->count(); ++i)
            out.append({where + QStringLiteral(" tab"), tabs->tabText(i) + u' ' + tabs->tabToolTip(i)});
    // Every item is read, not only the selected one shown in the closed box.
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        for (int i = 0; i < combo->count(); ++i)
            out.append({where + QStringLiteral(" item"), combo->itemText(i)});
    // A header's sections are read with the view's headers.
    const auto *view = qobject_cast<const QAbstractItemView *>(w);
    // A QHeaderView is an item view as well and shares its table's model, so without this test all
    // cells would be read again for each header.
    if (view && view->model() && !qobject_cast<const QHeaderView *>(w)) {
        addHeaders(view, where, out);
        addModel(view->model(), view->rootIndex(), where, out);
    }
}

QStringList untranslatedIn(const QWidget *window, const QString &folder, const QStringList &fixed)
{
    // findChildren() does not return the window itself, so it is added first. The direct children
    // of a combo box are passed over, since addWidget() has read the box's items already.
    QList<Shown> shown;
    addWidget(window, shown);
    // Hidden ones too: the pages and panels the user switches to.
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (!qobject_cast<const QComboBox *>(w->parentWidget()))
            addWidget(w, shown);
    QStringList found;
    // Rich text is unwrapped for the check, but the message quotes the text as the widget holds
    // it, which makes it easier to find in the code.
    for (const Shown &s : shown)
        if (const QStringList left = untranslated(plain(s.text), folder, fixed); !left.isEmpty())
            found << s.where + QStringLiteral(": \"") + left.join(QStringLiteral("\", \""))
                         + QStringLiteral("\" in ") + s.text;
    return found;
}

// The configurations behind the window: none open, or "Plant" open, or the fleet's.
enum class World { NoneOpen, Open, Fleet };

// The main window in the pseudo language over configuration "Plant" with findings of every
// kind beside "Other" with the defaults, or over the fleet's configurations.
struct PseudoWorld : MainFixture
{
    MessageLog messages;
    // The fleet's devices, answered without any traffic.
    HostEcho echo;

    // The files are written before start(), and the pseudo table is active before a configuration
    // is opened, so texts made while opening it already come from that table. Change_Language()
    // then renews the captions of the window that start() had built.
    explicit PseudoWorld(World world)
    {
        // Questions are declined: nothing goes on behind them.
        messages.answer = false;
        // The failing address has to agree with the third row of fleetRun().
        if (world == World::Fleet)
            writeFleetWorkspace(dir, failingFor("127.0.0.3", 6));
        else
            writeFaulty();
        start();
        loadPseudoLanguage(texts);
        setActiveTexts(texts);
        if (world == World::Open)
            Activate_Configuration(ws, kPlant);
        window->Change_Language();
        window->refreshBadge();
    }
    // The chooser's answer and the active texts outlive this object, so they are reset here for
    // the next row. The destructor also runs when a QVERIFY leaves the test early.
    ~PseudoWorld()
    {
        FileDialogs::setResponder(nullptr);
        resetActiveTexts();
    }

    void writeFaulty() const
    {
        // Names no English word holds, so that they cannot hide one.
        writeFaultyConfiguration(dir, kPlant, [](ParGenData &p, QList<TIEC61850_Var_Row> &rows) {
            // A box of the form shows the first of its lines and how many more there are.
            p.TLS_Server_Root_Certificate = QStringLiteral("junk\njunk\n");
            // Rows 0 and 2 share a name on purpose, to give a finding about duplicates. All names
            // here have the form letters, underscore, rest, which kDataPatterns recognises, so
            // they are not reported as untranslated.
            rows[0].Name = rows[2].Name = QStringLiteral("Temp_1");
            rows[1].Name = QStringLiteral("Flow_2");
            rows[3].Name = QStringLiteral("Level_3");
            // More findings of one kind than the list names one by one.
            for (int r = 4; r < 30; ++r) {
                // The whole row is copied first, then name and position are replaced; the other
                // way round the copy would overwrite them. Row 4 becomes "Var_4" at position 116
                // and row 29 "Var_29" at 216. The list has to hold at least 30 rows.
                rows[r] = rows[0];
                rows[r].Name = QStringLiteral("Var_%1").arg(r);
                rows[r].Position = QString::number(100 + 4 * r);
            }
        });
        dir.makeConfiguration(kOther);
    }
};

using MakeWindow = std::function<QWidget *(PseudoWorld &)>;

// Devices updated one after another: one ok, one unreachable, one whose updater fails.
QWidget *fleetRun(PseudoWorld &f)
{
    // The main window is the parent and deletes the fleet window; the caller must not.
    auto *fleet = new TFFleetUpdate(f.ctx, f.window.get());
    // Both the unreachable address and the echo client are set before the click on Btn_Start,
    // which begins the run. The fixture keeps the echo client, the window is only given its
    // address.
    f.echo.unreachable.insert(QStringLiteral("127.0.0.2"));
    fleet->setEchoClient(&f.echo);
    fleet->setRows({{0, kPlant, QStringLiteral("127.0.0.1"), 2, true},
                    {0, kPlant, QStringLiteral("127.0.0.2"), 2, true},
                    {0, kPlant, QStringLiteral("127.0.0.3"), 2, true},
                    {0, QStringLiteral("Warn"), QStringLiteral("127.0.0.4"), 2, true}});
    fleet->show();
    QTest::mouseClick(fleet->findChild<QPushButton *>(QStringLiteral("Btn_Start")), Qt::LeftButton);
    return fleet;
}

QWidget *fleetWindow(PseudoWorld &f)
{
    auto *fleet = new TFFleetUpdate(f.ctx, f.window.get());
    fleet->setUpdaterPath(f.dir.filePath(QStringLiteral("no-updater")));
    // One row with an existing configuration, one with a name that writeFaulty() does not create,
    // and one whose address is invalid because 300 exceeds 255. Together they make the check
    // produce different texts.
    fleet->setRows({{0, kPlant, QStringLiteral("127.0.0.1"), 0, true},
                    {0, QStringLiteral("Missing_Conf"), QStringLiteral("127.0.0.1"), 0, true},
                    {0, kOther, QStringLiteral("127.0.0.300"), 0, true}});
    fleet->show();
    QTest::mouseClick(fleet->findChild<QPushButton *>(QStringLiteral("Btn_Check")), Qt::LeftButton);
    return fleet;
}

QWidget *compareWindow(PseudoWorld &f)
{
    auto *compare = new TFCompare(f.ctx, f.window.get());
    compare->compare(kPlant, kOther);
    return compare;
}

QWidget *compareImagesWindow(PseudoWorld &f)
{
    // Compares first and ticks the box afterwards, so the switch is tested on a window that
    // already shows a result.
    QWidget *compare = compareWindow(f);
    compare->findChild<QCheckBox *>(QStringLiteral("CB_Images"))->setChecked(true);
    return compare;
}

QWidget *inventoryWindow(PseudoWorld &f)
{
    // A fixed clock, so that texts depending on the date are the same on whatever day the test
    // runs.
    return new TFInventory(
        f.ctx, nullptr, [] { return QDateTime(QDate(2027, 3, 1), QTime(12, 0)); }, f.window.get());
}

QWidget *diagnosticsWindow(PseudoWorld &f)
{
    return new TFDiagnostics(
        f.ctx, nullptr, [] { return QDateTime(QDate(2027, 3, 1), QTime(12, 0)); }, f.window.get());
}

} // namespace

// Needed for addColumn() and QFETCH to carry these types. The macro has to stand outside any
// namespace, which is why the unnamed one is closed before it.
Q_DECLARE_METATYPE(MakeWindow)
Q_DECLARE_METATYPE(World)

void TestPseudo::cleanup()
{
    resetActiveTexts();
}

void TestPseudo::windowsShowOnlyTableTexts_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<World>("world");
    // Texts the same in every language: the About box's captions, values the files hold.
    QTest::addColumn<QStringList>("fixed");
    // Why a row still fails: texts of the logic that do not come from the table yet.
    QTest::addColumn<QString>("pending");
    const QStringList none;
    // Turns a getter of the main window into a MakeWindow. It takes a plain function pointer, so
    // the lambdas passed to it must not capture anything.
    const auto dialog = [](QDialog *(*get)(TFKestroneFirmWare &)) {
        return MakeWindow([get](PseudoWorld &f) -> QWidget * { return get(*f.window); });
    };
    const MakeWindow mainWindow = [](PseudoWorld &f) -> QWidget * { return f.window.get(); };
    QTest::newRow("main, none open") << mainWindow << World::NoneOpen << none << QString();
    QTest::newRow("main, open") << mainWindow << World::Open << none << QString();
    QTest::newRow("new") << dialog([](TFKestroneFirmWare &w) -> QDialog * { return w.newProjectDialog(); })
                         << World::Open << none << QString();
    QTest::newRow("open") << dialog([](TFKestroneFirmWare &w) -> QDialog * { return w.openConfDialog(); })
                          << World::Open << none << QString();
    QTest::newRow("form") << dialog([](TFKestroneFirmWare &w) -> QDialog * { return w.parGenDialog(); })
                          << World::Open << QStringList{"RS232", "RS485", "NONE", "ODD", "EVEN", "Stop Bits"}
                          << QString();
    QTest::newRow("variables") << dialog([](TFKestroneFirmWare &w) -> QDialog * {
        return w.variablesDialog();
    }) << World::Open << none << QString();
    QTest::newRow("certificates") << dialog([](TFKestroneFirmWare &w) -> QDialog * {
        return w.knownCertDialog();
    }) << World::Open << none << QString();
    QTest::newRow("update") << dialog([](TFKestroneFirmWare &w) -> QDialog * { return w.bootDialog(); })
                            << World::Open << none << QString();
    QTest::newRow("options") << dialog([](TFKestroneFirmWare &w) -> QDialog * {
        return w.softOptionsDialog();
    }) << World::Open << none << QString();
    QTest::newRow("about")
        << dialog([](TFKestroneFirmWare &w) -> QDialog * { return w.aboutDialog(); }) << World::Open
        << QStringList{"Software Kestron", "Software Code :", "Version :", "Document Code :", "OK",
                       "About..."}
        << QString();
    QTest::newRow("fleet") << MakeWindow(fleetWindow) << World::Open << none << QString();
    QTest::newRow("fleet, run") << MakeWindow(fleetRun) << World::Fleet << none << QString();
    QTest::newRow("inventory") << MakeWindow(inventoryWindow) << World::Open << none << QString();
    QTest::newRow("diagnostics") << MakeWindow(diagnosticsWindow) << World::Open << none << QString();
    QTest::newRow("compare") << MakeWindow(compareWindow) << World::Open << none << QString();
    QTest::newRow("compare, images") << MakeWindow(compareImagesWindow) << World::Open << none << QString();
}

void TestPseudo::windowsShowOnlyTableTexts()
{
    QFETCH(MakeWindow, make);
    QFETCH(World, world);
    QFETCH(QStringList, fixed);
    QFETCH(QString, pending);
    // Declared before the window is made and destroyed after the last check, as the window lives
    // on the fixture's main window and files.
    PseudoWorld f(world);
    QWidget *window = make(f);
    window->show();
    // The texts are read only once the window is really on screen, so that they are those of the
    // finished layout.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList found = untranslatedIn(window, f.dir.path(), fixed);
    // Applies to the next check only. If a row marked as pending passes after all, Qt Test reports
    // that as a failure, so an outdated mark does not go unnoticed.
    if (!pending.isEmpty())
        QEXPECT_FAIL("", qPrintable(pending), Continue);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    if (window != f.window.get())
        window->hide();
}

namespace {

using Act = std::function<void(PseudoWorld &, const QString &badFile)>;

// Shows the dialog and clicks its button, a file chooser answering with file.
void click(QWidget *dialog, const char *button, const QString &file = QString())
{
    // An empty list stands for a chooser that was cancelled. The file name is captured by value
    // because the responder stays installed after this function returns, until PseudoWorld is
    // destroyed.
    FileDialogs::setResponder([file](FileDialogs::Kind, const QString &, const QString &) {
        return file.isEmpty() ? QStringList{} : QStringList{file};
    });
    dialog->show();
    auto *b = dialog->findChild<QPushButton *>(QLatin1String(button));
    // The macro returns from this helper only. The failure is recorded, but the calling test goes
    // on.
    QVERIFY2(b, button);
    b->click();
}

} // namespace

Q_DECLARE_METATYPE(Act)

void TestPseudo::messagesComeFromTheTable_data()
{
    // Each act has to make the program show at least one message. Its second argument is the path
    // of a file with useless content, which the import rows hand to the chooser.
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("pending");
    QTest::newRow("new refuses the name")
        << Act([](PseudoWorld &f, const QString &) { click(f.window->newProjectDialog(), "Btn_OK"); })
        << QString();
    QTest::newRow("form refuses its values")
        << Act([](PseudoWorld &f, const QString &) { click(f.window->parGenDialog(), "Btn_OK"); })
        << QString();
    QTest::newRow("variables refuse a row")
        << Act([](PseudoWorld &f, const QString &) { click(f.window->variablesDialog(), "Btn_OK"); })
        << QString();
    QTest::newRow("form reads no key") << Act([](PseudoWorld &f, const QString &bad) {
        click(f.window->parGenDialog(), "Btn_Load_Key", bad);
    }) << QString();
    QTest::newRow("variables from a bad CSV") << Act([](PseudoWorld &f, const QString &bad) {
        click(f.window->variablesDialog(), "Btn_ImportCsv", bad);
    }) << QString();
    QTest::newRow("certificates from a bad PEM") << Act([](PseudoWorld &f, const QString &bad) {
        click(f.window->knownCertDialog(), "Btn_ImportPem", bad);
    }) << QString();
    QTest::newRow("compile asks") << Act([](PseudoWorld &f, const QString &) {
        click(f.window.get(), "Btn_CreateBin");
    }) << QString();
    QTest::newRow("fleet from a bad file") << Act([](PseudoWorld &f, const QString &bad) {
        // This window takes its file from its own chooser function and not from the responder, so
        // click() is called without a file.
        auto *fleet = new TFFleetUpdate(f.ctx, f.window.get());
        fleet->setOpenChooser([bad] { return bad; });
        click(fleet, "Btn_Load");
    }) << QString();
    // fleetWindow() has already shown the window and pressed Btn_Check when Btn_Start is clicked
    // here.
    QTest::newRow("fleet refuses to start")
        << Act([](PseudoWorld &f, const QString &) { click(fleetWindow(f), "Btn_Start"); }) << QString();
}

void TestPseudo::messagesComeFromTheTable()
{
    QFETCH(Act, act);
    QFETCH(QString, pending);
    PseudoWorld f(World::Open);
    // Messages may quote both the file name and its content: "bad.txt" fits a pattern for file
    // names and "junk" is listed in kUserData.
    f.dir.write(QStringLiteral("bad.txt"), "junk\n");
    act(f, f.dir.filePath(QStringLiteral("bad.txt")));
    // Without this a row whose click shows no message would pass with nothing checked.
    QVERIFY(!f.messages.shown.isEmpty());
    QStringList found;
    for (const QString &text : f.messages.texts())
        if (const QStringList left = untranslated(text, f.dir.path()); !left.isEmpty())
            found << u'"' + left.join(QStringLiteral("\", \"")) + QStringLiteral("\" in ") + text;
    if (!pending.isEmpty())
        QEXPECT_FAIL("", qPrintable(pending), Continue);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

using Compose = std::function<QString(const TextTable &)>;
Q_DECLARE_METATYPE(Compose)

void TestPseudo::composedTextsFollowTheLanguage_data()
{
    // The language column is a line of a language file, "STR" with a number, then "=" and the
    // text.
    QTest::addColumn<QString>("language");
    QTest::addColumn<Compose>("compose");
    QTest::addColumn<QString>("shown");
    // By default the serious count is %1 and the warnings are %2. With "%2 / %1" the counts 2 and
    // 1 therefore have to come out as "1 warning / 2 serious".
    QTest::newRow("counts") << QStringLiteral("STR2905 = %2 / %1") << Compose([](const TextTable &t) {
        return diagnosticCountText(t, {2, 1});
    }) << QStringLiteral("1 warning / 2 serious");
    QTest::newRow("a row") << QStringLiteral("STR2904 = Zeile %1") << Compose([](const TextTable &t) {
        return labelledPlace(t, QStringLiteral("IEC61850_Variables.xml"), QStringLiteral("row 3"));
    }) << QStringLiteral("Zeile 3");
    // "Temp_1: ReadOnly" is split at the colon: the row's name becomes %1, and the field is shown
    // by its label "Read Only" as %2, giving "Read Only (Temp_1)".
    QTest::newRow("a named row's field") << QStringLiteral(
        "STR2901 = %2 (%1)") << Compose([](const TextTable &t) {
        return labelledPlace(t, QStringLiteral("IEC61850_Variables.xml"), QStringLiteral("Temp_1: ReadOnly"));
    }) << QStringLiteral("Read Only (Temp_1)");
    // "row 3x" does not end in a plain number, so it is taken as a name and returned unchanged,
    // without the word for a row.
    QTest::newRow("a named row stays")
        << QStringLiteral("STR2904 = Zeile %1") << Compose([](const TextTable &t) {
               return labelledPlace(t, QStringLiteral("IEC61850_Variables.xml"), QStringLiteral("row 3x"));
           })
        << QStringLiteral("row 3x");
}

// A language may put a composed text's parts in its own order.
void TestPseudo::composedTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(Compose, compose);
    QFETCH(QString, shown);
    // The defaults come first and the language line then replaces one text; words such as
    // "warning" in the expected result are the default ones. The table is local, so the active
    // texts stay untouched.
    TextTable texts;
    texts.Build_Default_Texts();
    texts.applyLanguageText(language);
    QCOMPARE(compose(texts), shown);
}

using Ask = std::function<void()>;
Q_DECLARE_METATYPE(Ask)

void TestPseudo::messageBoxButtonsFollowTheLanguage_data()
{
    QTest::addColumn<Ask>("ask");
    QTest::newRow("error") << Ask([] { Messages::showError(nullptr, kPlant); });
    QTest::newRow("question") << Ask([] { (void)Messages::askYesNo(nullptr, kPlant); });
    QTest::newRow("text") << Ask([] { (void)Messages::askText(nullptr, kPlant); });
}

// The boxes' own buttons are the toolkit's, English unless the language shown names them.
void TestPseudo::messageBoxButtonsFollowTheLanguage()
{
    QFETCH(Ask, ask);
    PseudoWorld f(World::Open);
    // With a responder set, no box would open. Taking it away lets the real box appear, whose
    // buttons are to be read.
    Messages::setResponder(nullptr);
    QStringList captions;
    // Has to be arranged before ask(), which does not return until the box is closed. Hidden
    // buttons are left out, since nobody sees their captions.
    onNextModal([&captions](QWidget *box) {
        for (const QAbstractButton *button : box->findChildren<QAbstractButton *>())
            if (button->isVisible())
                captions << button->text();
    });
    ask();
    // Guards against a pass without any button having been read.
    QVERIFY(!captions.isEmpty());
    for (const QString &caption : std::as_const(captions))
        QVERIFY2(isPseudoText(caption), qPrintable(caption));
}

// A language file made before the captions were in the table holds them blank.
void TestPseudo::messageBoxButtonsKeepACaption()
{
    Messages::setResponder(nullptr);
    const QString blank = QStringLiteral(" ");
    // A blank caption is not an empty string, so a mere isEmpty() test in the boxes would let it
    // through.
    Messages::setButtonTexts({blank, blank, blank, blank});
    QStringList captions;
    onNextModal([&captions](QWidget *box) {
        for (const QAbstractButton *button : box->findChildren<QAbstractButton *>())
            captions << button->text();
    });
    (void)Messages::askYesNo(nullptr, kPlant);
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and the
    // blank captions would stay for later boxes.
    Messages::setButtonTexts({});
    // The Yes and No buttons; the size also proves that the box was opened and read.
    QCOMPARE(captions.size(), 2);
    for (const QString &caption : std::as_const(captions))
        QVERIFY(!caption.trimmed().isEmpty());
}

QTEST_MAIN(TestPseudo)
#include "tst_pseudo.moc"

/*
 * Tests the windows as a keyboard or screen-reader user meets them: it walks their accessibility
 * trees, presses keys, and measures the contrast of painted text and focus frames. Tests that
 * cover several windows get a MakeWindow function per data row, which shown() calls after it has
 * started the program on a fresh MainFixture with a configuration active. Checks that go over many
 * controls collect the faults in a list and assert once at the end, so one run names each of them.
 * initTestCase sets up accessibility and the style before the first window exists.
 */
#include "UiTestSupport.h"

#include "core/ParGen.h"
#include "tableeditor/EditorGrid.h"
#include "base/BuildConstants.h"
#include "widgets/Buttons.h"
#include "widgets/Contrast.h"
#include "widgets/FocusFrameStyle.h"
#include "widgets/Messages.h"
#include "ui/UAbout.h"
#include "ui/UBoot.h"
#include "ui/UDiagnostics.h"
#include "ui/UFleetUpdate.h"
#include "ui/UHistory.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UInventory.h"
#include "ui/UNew_Project.h"
#include "ui/UOpenConf.h"
#include "ui/UParGen.h"
#include "ui/USoftOptions.h"
#include "ui/UTLS_Server_Known_Cert.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

// What a screen reader is told of every window: each control that takes the
// focus has a name, each edit is tied to the label beside it, check-box cells
// say whether they are ticked and tables name their columns.
class TestAccessibility : public QObject
{
    Q_OBJECT

public:
    using MakeWindow = std::function<QWidget *(MainFixture &)>;
    using ShowBox = std::function<void(const QString &text)>;

private slots:
    void initTestCase()
    {
        // No screen reader runs during the tests, so accessibility is switched on by hand.
        QAccessible::setActive(true);
        // Set before any window is made, so that the contrast and focus tests measure what the
        // program's own style draws.
        installApplicationStyle();
    }
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void mainWindowIsAWindowAndItsLinesAreLines();
    void checkCellsTellTheirState_data();
    void checkCellsTellTheirState();
    void ctrlTabLeavesTheGrids_data();
    void ctrlTabLeavesTheGrids();
    void textsStandOutFromTheirGround_data();
    void textsStandOutFromTheirGround();
    void picturesSharpAtTwiceTheScale();
    void fleetOptionOpensByKey_data();
    void fleetOptionOpensByKey();
    void enterPressesEveryButton_data();
    void enterPressesEveryButton();
    void tabFocusStandsOut_data();
    void tabFocusStandsOut();
    void messageBoxesAreNamedAlerts_data();
    void messageBoxesAreNamedAlerts();
};

// QFETCH and addColumn need these types known to Qt's meta-type system. The macro has to stand
// outside any namespace and after the class that defines them.
Q_DECLARE_METATYPE(TestAccessibility::MakeWindow)
Q_DECLARE_METATYPE(TestAccessibility::ShowBox)

namespace {

// The roles a user enters a value in. walk() wants a label for these on top of the name it wants
// of other controls.
bool isEdit(QAccessible::Role role)
{
    return role == QAccessible::EditableText || role == QAccessible::SpinBox || role == QAccessible::ComboBox;
}

QString describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    QString name = object ? object->objectName() : QString();
    // A control without an object name is reported by its class, and an interface without an
    // object by its role number alone.
    if (name.isEmpty() && object)
        name = QString::fromLatin1(object->metaObject()->className());
    return QStringLiteral("%1 (role %2)").arg(name).arg(int(iface->role()));
}

void checkTable(QAccessibleInterface *iface, QStringList &faults)
{
    // The caller must have made sure that iface has a table interface, as it is used here without
    // a check.
    QAccessibleTableInterface *table = iface->tableInterface();
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->columnDescription(c).isEmpty())
            faults << describe(iface) + QStringLiteral(": column %1 has no header").arg(c);
    }
}

// Walks the tree below iface; a table's cells are not walked, its headers are checked.
void walk(QAccessibleInterface *iface, QStringList &faults)
{
    const QAccessible::State state = iface->state();
    // This cuts off everything below a hidden widget too. To have such controls checked, a window
    // must be opened in a state that shows them, as tlsForm does for the certificate rows.
    if (state.invisible)
        return;
    const QAccessible::Role role = iface->role();
    // A label's name is its text, whatever it shows at the time.
    const bool control = role != QAccessible::Cell && role != QAccessible::StaticText;
    // Trimmed, so a name made of blanks counts as none.
    if (state.focusable && control && iface->text(QAccessible::Name).trimmed().isEmpty())
        faults << describe(iface) + QStringLiteral(": no name");
    // A field that shares its label with others (an address's bytes) is named after it instead.
    auto *widget = qobject_cast<QWidget *>(iface->object());
    const bool named = widget && !widget->accessibleName().isEmpty();
    // The Label relation leads to the objects that label this one. An edit passes with such a
    // label or with an accessible name set on the widget itself, so two faults are reported for an
    // edit that has neither a name nor a label.
    if (state.focusable && isEdit(role) && iface->relations(QAccessible::Label).isEmpty() && !named)
        faults << describe(iface) + QStringLiteral(": no label");
    if (iface->tableInterface()) {
        checkTable(iface, faults);
        // Controls placed in cells (the fleet's option lists) are walked; the cells are not.
        const auto *view = qobject_cast<QAbstractItemView *>(iface->object());
        // Widgets set into cells are direct children of the viewport. Deeper ones are reached by
        // walk() itself, so searching further down here would report them twice.
        for (QWidget *w : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            walk(QAccessible::queryAccessibleInterface(w), faults);
        // Without this return the loop below would go through the cells as children of the table.
        return;
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface *child = iface->child(i))
            walk(child, faults);
    }
}

QStringList faultsOf(QWidget *window)
{
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(window), faults);
    return faults;
}

// Makes a function that fits MakeWindow out of a getter of the main window. The getter is a
// template argument, so each pair of class and getter becomes a plain function with nothing to
// capture.
template<typename Dialog, Dialog *(TFKestroneFirmWare::*get)()>
QWidget *dialog(MainFixture &f)
{
    return (f.window.get()->*get)();
}

QWidget *mainWindow(MainFixture &f)
{
    return f.window.get();
}

QWidget *emptyFleetWindow(MainFixture &f)
{
    return new TFFleetUpdate(f.ctx, f.window.get());
}

// The form with TLS on, so that its certificate rows are shown.
QWidget *tlsForm(MainFixture &f)
{
    // The file has to be written before parGenDialog() is called, so that the form finds TLS
    // switched on. shown() calls this function after it has activated Plant.
    ParGenData data = defaultParGen();
    data.TLS_Server_Enable = true;
    // QVERIFY cannot be used in a helper that returns a value, since it expands to a plain return;
    // qFatal ends the whole run instead.
    if (!Save_ParGen(f.ws.ParGenFile, data).ok)
        qFatal("cannot write %s", qPrintable(f.ws.ParGenFile));
    return f.window->parGenDialog();
}

// What a widget is drawn on: the nearest filled ancestor's colour, else its window's.
QColor groundOf(const QWidget *w)
{
    // The walk starts at the label itself, which may have a filled ground of its own. It ends at
    // the window, so a dialog is never judged by the colours of the main window that is its
    // parent.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(p->backgroundRole());
    }
    return {};
}

// The colours a label's text is drawn in: its palette's, and those its markup names.
QList<QColor> textColours(const QLabel *label)
{
    QList<QColor> colours{label->palette().color(label->foregroundRole())};
    // Only colours written with six hex digits are found; a colour given by name or by three
    // digits is not measured.
    static const QRegularExpression named(QStringLiteral("color:\\s*(#[0-9A-Fa-f]{6})"));
    // A plain-text label shows its markup as written, so a colour named in it is never drawn.
    if (label->textFormat() != Qt::PlainText) {
        for (const QRegularExpressionMatch &m : named.globalMatch(label->text()))
            colours << QColor(m.captured(1));
    }
    return colours;
}

QWidget *shown(MainFixture &f, const TestAccessibility::MakeWindow &make)
{
    // The order matters: the configurations exist before the program starts, and Plant is active
    // before make() runs, so that a window is built on an open configuration.
    f.dir.makeConfiguration(QStringLiteral("Plant"));
    f.dir.makeConfiguration(QStringLiteral("Other"));
    f.start();
    Activate_Configuration(f.ws, QStringLiteral("Plant"));
    f.window->Change_Language();
    QWidget *window = make(f);
    window->show();
    // Exposed is enough to read the tree and to grab pictures. Tests that depend on the active
    // window call showActive() as well.
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("%s is not shown", qPrintable(window->objectName()));
    return window;
}

// The rows shared by the naming, the Enter and the text contrast tests. A new window is covered by
// these three once it has a row here.
void addWindowRows()
{
    using K = TFKestroneFirmWare;
    QTest::addColumn<TestAccessibility::MakeWindow>("make");
    QTest::newRow("main") << TestAccessibility::MakeWindow(mainWindow);
    QTest::newRow("New") << TestAccessibility::MakeWindow(dialog<TFNew_Project, &K::newProjectDialog>);
    QTest::newRow("Open") << TestAccessibility::MakeWindow(dialog<TFOpenConf, &K::openConfDialog>);
    QTest::newRow("Options") << TestAccessibility::MakeWindow(dialog<TFSoftOptions, &K::softOptionsDialog>);
    QTest::newRow("About") << TestAccessibility::MakeWindow(dialog<TFAbout, &K::aboutDialog>);
    QTest::newRow("Update") << TestAccessibility::MakeWindow(dialog<TFBoot, &K::bootDialog>);
    QTest::newRow("Set Communication") << TestAccessibility::MakeWindow(dialog<TFParGen, &K::parGenDialog>);
    QTest::newRow("Set Communication, TLS on") << TestAccessibility::MakeWindow(tlsForm);
    QTest::newRow("Variables") << TestAccessibility::MakeWindow(
        dialog<TFIEC61850_Variables, &K::variablesDialog>);
    QTest::newRow("Certificates") << TestAccessibility::MakeWindow(
        dialog<TFTLS_Server_Known_Cert, &K::knownCertDialog>);
    QTest::newRow("Diagnostics") << TestAccessibility::MakeWindow(
        dialog<TFDiagnostics, &K::diagnosticsDialog>);
    QTest::newRow("Inventory") << TestAccessibility::MakeWindow(dialog<TFInventory, &K::inventoryDialog>);
    QTest::newRow("fleet") << TestAccessibility::MakeWindow(fleetWindowWithRow);
    QTest::newRow("fleet, empty") << TestAccessibility::MakeWindow(emptyFleetWindow);
    QTest::newRow("Compare") << TestAccessibility::MakeWindow(plantOtherComparison);
    QTest::newRow("History") << TestAccessibility::MakeWindow(
        [](MainFixture &f) -> QWidget * { return new TFHistory(f.ctx, f.window.get()); });
}

} // namespace

void TestAccessibility::everyControlIsNamed_data()
{
    addWindowRows();
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(MakeWindow, make);
    MainFixture f;
    MessageLog log;
    QWidget *window = shown(f, make);
    const QStringList faults = faultsOf(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    window->hide();
}

void TestAccessibility::enterPressesEveryButton_data()
{
    addWindowRows();
}

// Enter on a focused button presses it, in every window (a check box keeps Space, as everywhere).
// What a button does is cut off first (an update would start, a dialog open): only that it was
// pressed counts here.
void TestAccessibility::enterPressesEveryButton()
{
    QFETCH(MakeWindow, make);
    MainFixture f;
    MessageLog log;
    QWidget *window = shown(f, make);
    QStringList unpressed;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        // A button outside the Tab order is not reached by Tab, so Enter is not asked of it.
        if (!b->isVisible() || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus))
            continue;
        // With a null receiver and method this cuts every connection of the signal. It must come
        // before the spy is made, or the spy would be cut off with the rest and count nothing.
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::disconnect(b, &QAbstractButton::toggled, nullptr, nullptr);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        // Exactly one: 0 means that Enter did nothing, 2 that one key pressed the button twice.
        if (clicked.count() != 1)
            unpressed << (b->objectName().isEmpty() ? b->text() : b->objectName());
    }
    QVERIFY2(unpressed.isEmpty(), qPrintable(unpressed.join(u' ')));
    window->hide();
}

// The main window is a plain widget, its two lines plain frames: told as a window and separators.
void TestAccessibility::mainWindowIsAWindowAndItsLinesAreLines()
{
    MainFixture f;
    f.start();
    // Qt tells a plain QWidget as a client area by default, so the Window role has to be supplied
    // by the program.
    QCOMPARE(QAccessible::queryAccessibleInterface(f.window.get())->role(), QAccessible::Window);
    for (const char *line : {"Shape1", "Shape2"})
        QCOMPARE(QAccessible::queryAccessibleInterface(f.find(line))->role(), QAccessible::Separator);
}

void TestAccessibility::checkCellsTellTheirState_data()
{
    using K = TFKestroneFirmWare;
    QTest::addColumn<MakeWindow>("make");
    QTest::newRow("Variables") << MakeWindow(dialog<TFIEC61850_Variables, &K::variablesDialog>);
    QTest::newRow("Certificates") << MakeWindow(dialog<TFTLS_Server_Known_Cert, &K::knownCertDialog>);
}

// A ticked or unticked cell reads as a check box with its state, and a toggle by key is told.
void TestAccessibility::checkCellsTellTheirState()
{
    QFETCH(MakeWindow, make);
    MainFixture f;
    MessageLog log;
    QWidget *window = shown(f, make);
    auto *grid = window->findChild<EditorGrid *>();
    QVERIFY(grid);
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(grid->table())->tableInterface();
    int boxes = 0;
    // The grid counts from 1, with its headers in row 0, and the accessible table counts from 0.
    // Grid column 4 of row 1 is therefore cellAt(0, 3).
    for (int c = 1; c < grid->realColumnCount(); ++c) {
        // There are two sorts of box: a CheckText column stores its state as text, "Y" for ticked,
        // while the others keep it apart from the text and answer through checked().
        const bool textBox = grid->editorKind(c) == EditorGrid::CellEditor::CheckText;
        if (!textBox && !grid->hasCheckBox(c, 1))
            continue;
        ++boxes;
        QAccessibleInterface *cell = table->cellAt(0, c - 1);
        const bool on = textBox ? grid->cells(c, 1) == QLatin1String("Y") : grid->checked(c, 1);
        QVERIFY2(cell->state().checkable, qPrintable(grid->cells(c, 0)));
        // The cell's text would only be read out as "Y", so its name has to be the column's
        // header.
        if (textBox)
            QCOMPARE(cell->text(QAccessible::Name), grid->cells(c, 0));
        QCOMPARE(bool(cell->state().checked), on);
        grid->table()->setFocus();
        grid->table()->setCurrentCell(0, c - 1);
        QTest::keyClick(grid->table(), Qt::Key_Space);
        // The cell is asked for again, so that the state is the one after the toggle. The next
        // check compares the grid's own data, as the two could differ.
        QCOMPARE(bool(table->cellAt(0, c - 1)->state().checked), !on);
        QCOMPARE(textBox ? grid->cells(c, 1) == QLatin1String("Y") : grid->checked(c, 1), !on);
    }
    // A grid without any box would otherwise pass with nothing checked.
    QVERIFY(boxes > 0);
    window->hide();
}

void TestAccessibility::ctrlTabLeavesTheGrids_data()
{
    using K = TFKestroneFirmWare;
    QTest::addColumn<MakeWindow>("make");
    // With typeInto set, the test leaves the grid from an open cell editor instead of from the
    // table. Such a row needs a window with an EditorGrid, since the search for a typable column
    // uses it.
    QTest::addColumn<bool>("typeInto");
    QTest::newRow("Variables") << MakeWindow(dialog<TFIEC61850_Variables, &K::variablesDialog>) << false;
    QTest::newRow("Variables, cell open")
        << MakeWindow(dialog<TFIEC61850_Variables, &K::variablesDialog>) << true;
    QTest::newRow("Certificates") << MakeWindow(dialog<TFTLS_Server_Known_Cert, &K::knownCertDialog>)
                                  << false;
    QTest::newRow("fleet") << MakeWindow(fleetWindowWithRow) << false;
}

// Tab stays among the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid, from an open cell too.
void TestAccessibility::ctrlTabLeavesTheGrids()
{
    QFETCH(MakeWindow, make);
    QFETCH(bool, typeInto);
    MainFixture f;
    MessageLog log;
    QWidget *window = shown(f, make);
    showActive(window);
    auto *table = window->findChild<QTableWidget *>();
    // An open cell editor is a descendant of the table, so focus in it counts as being in the
    // grid.
    const auto inTable = [table] {
        return table->isAncestorOf(QApplication::focusWidget()) || table->hasFocus();
    };
    // A shown column; one that opens an editor when typed into, for the open cell.
    auto *grid = window->findChild<EditorGrid *>();
    // The table counts columns from 0 and the grid from 1, hence c + 1. This is called only when
    // typeInto is set.
    const auto typable = [grid](int c) {
        return grid->editorKind(c + 1) == EditorGrid::CellEditor::Text && !grid->hasCheckBox(c + 1, 1);
    };
    // Takes the first column that fits; a window listed in the data must have one, as this search
    // ends only there.
    int column = 0;
    while (table->isColumnHidden(column) || (typeInto && !typable(column)))
        ++column;
    for (const bool forward : {true, false}) {
        table->setFocus(Qt::OtherFocusReason);
        table->setCurrentCell(0, column);
        QTest::keyClick(table, Qt::Key_Tab);
        QVERIFY(inTable());
        if (typeInto) {
            // The Tab above moved on from the cell, so it is made current again before typing.
            table->setCurrentCell(0, column);
            QTest::keyClick(table, Qt::Key_A);
            QVERIFY(QApplication::focusWidget() != table && inTable());
        }
        // With a cell open this is the editor and not the table, so the key is tried where a user
        // would press it.
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab,
                        forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(!inTable(), forward ? "Ctrl+Tab" : "Ctrl+Shift+Tab");
        // Leaving the grid must lead to another control of the same window, not to a different
        // window.
        QVERIFY(QApplication::focusWidget()->window() == window);
        // Leaving must also store what was typed. Only the last letter is compared, because the
        // second round types into a cell that may already hold the "a" of the first.
        if (typeInto)
            QCOMPARE(table->item(0, column)->text().right(1), QStringLiteral("a"));
    }
    // Out of the grid, Tab reaches every button of the window before it is back in the grid.
    QSet<QAbstractButton *> unreached;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        // Buttons inside the table are left out: they belong to the cells, not to the window's own
        // Tab order.
        if (b->isVisible() && b->isEnabled() && !table->isAncestorOf(b))
            unreached.insert(b);
    }
    table->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
    // A row's own controls (the fleet's option list) come after the window's last button.
    for (int i = 0; i < 100 && QApplication::focusWidget() != table; ++i) {
        // The cast gives null for a focus widget that is no button, and removing null from the set
        // changes nothing. The limit of 100 steps ends the loop if Tab never comes back to the
        // grid.
        unreached.remove(qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Fails when the 100 steps ran out, before the list of unreached buttons is looked at.
    QCOMPARE(QApplication::focusWidget(), table);
    QStringList names;
    for (QAbstractButton *b : std::as_const(unreached))
        names << b->objectName();
    QVERIFY2(names.isEmpty(), qPrintable(names.join(u' ')));
    window->hide();
}

void TestAccessibility::textsStandOutFromTheirGround_data()
{
    addWindowRows();
}

// Text at least 4.5 times as bright or dark as its ground, large text (24 px, or 19 px bold) 3 times.
void TestAccessibility::textsStandOutFromTheirGround()
{
    QFETCH(MakeWindow, make);
    MainFixture f;
    MessageLog log;
    QWidget *window = shown(f, make);
    QStringList faults;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // Hidden, disabled and empty labels are not measured.
        if (!label->isVisible() || !label->isEnabled() || label->text().trimmed().isEmpty())
            continue;
        // QFontInfo tells the size really used; QFont gives -1 pixels for a font that was set in
        // points.
        const QFontInfo font(label->font());
        // So 20 px bold counts as large and needs 3:1, while 20 px regular needs 4.5:1.
        const bool large = font.pixelSize() >= 24 || (font.bold() && font.pixelSize() >= 19);
        const QColor ground = groundOf(label);
        for (const QColor &colour : textColours(label)) {
            const double ratio = contrastRatio(colour, ground);
            // By the usual formula #777777 on white gives about 4.48:1, which is enough for large
            // text but not for small. Each colour of a label is judged by itself, so one label can
            // give several faults.
            if (ratio < (large ? 3.0 : 4.5))
                faults << QStringLiteral("%1: %2 on %3 is %4:1")
                              .arg(label->objectName(), colour.name(), ground.name())
                              .arg(ratio, 0, 'f', 2);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    window->hide();
}

// Every button's picture has a stored size of twice the drawn one, so that a screen scaled by
// 2 shows it sharp instead of enlarged from 16 pixels.
void TestAccessibility::picturesSharpAtTwiceTheScale()
{
#ifdef Q_OS_WIN
    // QSKIP returns from the test, so nothing below runs on Windows.
    QSKIP("the buttons show the system's own pictures there, in the sizes the system has");
#endif
    MainFixture f;
    f.start();
    // Has to come before the search, since findChildren sees only objects that already exist.
    f.window->ensureWindows();
    QStringList blurred;
    for (const PictureButton *b : f.window->findChildren<PictureButton *>()) {
        const QPixmap drawn = picturePixmap(b->style(), b->picture(), b->iconSize(), 2.0, QIcon::Normal);
        const QSize wanted = b->iconSize() * 2;
        // The longer sides are compared, as a picture need not be square. For a 16 x 16 icon at
        // scale 2, a picture of 32 x 20 passes and one of 16 x 16 is reported as "16 for 32".
        if (std::max(drawn.width(), drawn.height()) < std::max(wanted.width(), wanted.height()))
            blurred << QStringLiteral("%1 (%2 for %3)")
                           .arg(b->objectName())
                           .arg(drawn.width())
                           .arg(wanted.width());
    }
    // Buttons with the same name and sizes in several windows give the same line, which is then
    // reported once.
    blurred.removeDuplicates();
    QVERIFY2(blurred.isEmpty(), qPrintable(blurred.join(u' ')));
}

void TestAccessibility::fleetOptionOpensByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
}

// The option list of a row is out of the Tab order; its cell opens it by key.
void TestAccessibility::fleetOptionOpensByKey()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    MainFixture f;
    QWidget *window = shown(f, fleetWindowWithRow);
    // The window must be active, as the keys and the popup depend on the focus.
    showActive(window);
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("ASG_Fleet"));
    auto *options = window->findChild<QComboBox *>(QStringLiteral("CB_Option_1"));
    QVERIFY(!(options->focusPolicy() & Qt::TabFocus));
    table->setFocus(Qt::OtherFocusReason);
    table->setCurrentCell(0, 3);
    // The key goes to the table and not to the combo box, so the table has to open the list of its
    // current cell.
    QTest::keyClick(table, Qt::Key(key), modifiers);
    QTRY_VERIFY(options->view()->isVisible());
    // The list opens on its current entry, so one Down from entry 0 and Return should leave index
    // 1.
    QTest::keyClick(options->view(), Qt::Key_Down);
    QTest::keyClick(options->view(), Qt::Key_Return);
    QTRY_VERIFY(!options->view()->isVisible());
    QCOMPARE(options->currentIndex(), 1);
    window->hide();
}

void TestAccessibility::tabFocusStandsOut_data()
{
    using K = TFKestroneFirmWare;
    QTest::addColumn<MakeWindow>("make");
    QTest::newRow("Options") << MakeWindow(dialog<TFSoftOptions, &K::softOptionsDialog>);
    QTest::newRow("History") << MakeWindow(
        [](MainFixture &f) -> QWidget * { return new TFHistory(f.ctx, f.window.get()); });
}

// The frame the keyboard focus draws on a tab stands out from the tab at 3:1: every pixel
// it changes, against the same pixel without the focus.
void TestAccessibility::tabFocusStandsOut()
{
    QFETCH(MakeWindow, make);
    MainFixture f;
    QWidget *window = shown(f, make);
    auto *bar = window->findChild<QTabBar *>();
    QVERIFY(bar);
    const QRect tab = bar->tabRect(bar->currentIndex());
    // The first picture has to be taken without the focus, so a bar that already has it gives it
    // up. Otherwise both pictures would be alike.
    if (QApplication::focusWidget() == bar)
        QTest::keyClick(bar, Qt::Key_Tab);
    const QImage before = bar->grab().toImage();
    // The bar is reached by Tab and not by setFocus(), so that the frame is the one a keyboard
    // user gets. If 40 steps do not reach it, the comparison below fails.
    for (int i = 0; i < 40 && QApplication::focusWidget() != bar; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bar);
    const QImage after = bar->grab().toImage();
    int changed = 0;
    // 21:1 is the highest contrast there is, black against white, so any changed pixel can only
    // keep or lower it.
    double weakest = 21;
    for (int y = tab.top(); y <= tab.bottom(); ++y) {
        for (int x = tab.left(); x <= tab.right(); ++x) {
            // Pixels that stay the same are not part of the frame and would pull the ratio down to
            // 1.
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            ++changed;
            weakest = std::min(weakest, contrastRatio(after.pixelColor(x, y), before.pixelColor(x, y)));
        }
    }
    // Without a frame weakest would still be 21, and the contrast check alone would pass.
    QVERIFY2(changed > 0, "no focus frame drawn");
    QVERIFY2(weakest >= 3.0, qPrintable(QStringLiteral("%1:1").arg(weakest, 0, 'f', 2)));
}

void TestAccessibility::messageBoxesAreNamedAlerts_data()
{
    QTest::addColumn<ShowBox>("show");
    // True demands the alert role; with false the box may be an alert or a plain dialog.
    QTest::addColumn<bool>("alert");
    QTest::newRow("error") << ShowBox([](const QString &t) { Messages::showError(nullptr, t); }) << true;
    QTest::newRow("warning") << ShowBox([](const QString &t) { Messages::showWarning(nullptr, t); }) << true;
    QTest::newRow("information") << ShowBox([](const QString &t) { Messages::showInformation(nullptr, t); })
                                 << false;
    QTest::newRow("question") << ShowBox([](const QString &t) { Messages::askYesNo(nullptr, t); }) << false;
    QTest::newRow("choice") << ShowBox([](const QString &t) {
        Messages::askChoice(nullptr, t, {QStringLiteral("A"), QStringLiteral("B")}, 0);
    }) << false;
    QTest::newRow("text") << ShowBox([](const QString &t) { Messages::askText(nullptr, t); }) << false;
}

// A screen reader announces a box by its role and name and reads its text as the description.
void TestAccessibility::messageBoxesAreNamedAlerts()
{
    QFETCH(ShowBox, show);
    QFETCH(bool, alert);
    const QString text = QStringLiteral("The file cannot be read.");
    // If no box comes up, these start values remain and the comparisons below fail.
    QAccessible::Role role = QAccessible::NoRole;
    QString name, description;
    // Set up before show(), because a modal box holds that call until it is closed. Role and texts
    // are copied out while the box is open, as its interface does not outlive it.
    onNextModal([&](QWidget *w) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        role = iface->role();
        name = iface->text(QAccessible::Name);
        description = iface->text(QAccessible::Description);
    });
    show(text);
    QCOMPARE(name, Build::WindowTitle);
    QCOMPARE(description, text);
    // An error told as a plain dialog fails here, while a question passes with either role. The
    // role is printed in hexadecimal.
    QVERIFY2(role == QAccessible::AlertMessage || (!alert && role == QAccessible::Dialog),
             qPrintable(QString::number(int(role), 16)));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

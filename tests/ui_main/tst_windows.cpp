/*
 * Checks how the main window and its dialogs look and behave when opened: position, captions,
 * fonts, message boxes and a few input rules. Most tests build a MainFixture of their own, put
 * files in its folder if they need any, call start() and then reach a dialog through the window,
 * so no state passes from one test to the next. Order matters inside a test: files the start
 * should read are written before start(), and sizes are measured once the window is exposed. The
 * row tables feed the same checks with different dialogs, captions or message kinds.
 */
#include "UiTestSupport.h"

#include "base/BuildConstants.h"
#include "ui/UAbout.h"
#include "ui/UBoot.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UNew_Project.h"
#include "ui/UOpenConf.h"
#include "ui/UParGen.h"
#include "ui/USoftOptions.h"
#include "ui/UTLS_Server_Known_Cert.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

// How every window looks and opens, over the main window and the dialogs it owns.
class TestWindows : public QObject
{
    Q_OBJECT

public:
    using Getter = QDialog *(*)(TFKestroneFirmWare &);

private slots:
    // Qt Test pairs slots by name: the slot ending in _data fills a table, and its partner then
    // runs once per row. Renaming one without the other breaks the pair, and QFETCH finds no
    // column.
    void dialogsOpenCentredOnTheScreen_data();
    void dialogsOpenCentredOnTheScreen();
    void captionsFitTheirButtons_data();
    void captionsFitTheirButtons();
    void longNamesStayInside();
    void titleBandsShareOneFont();
    void messageBoxesCarryTheProductCaption_data();
    void messageBoxesCarryTheProductCaption();
    void openDialogKeepsListAndButtons();
    void newNameDropsForbiddenCharacters();
    void aboutAddressIsUnderlined();
};

namespace {

void addDialogRows()
{
    // The getters travel as void *, a type QTest columns accept without registration. The lambdas
    // capture nothing, so each converts to a plain function pointer that survives the round trip.
    QTest::addColumn<void *>("getter");
    const std::pair<const char *, TestWindows::Getter> dialogs[] = {
        {"New", [](TFKestroneFirmWare &w) -> QDialog * { return w.newProjectDialog(); }},
        {"Open", [](TFKestroneFirmWare &w) -> QDialog * { return w.openConfDialog(); }},
        {"Options", [](TFKestroneFirmWare &w) -> QDialog * { return w.softOptionsDialog(); }},
        {"About", [](TFKestroneFirmWare &w) -> QDialog * { return w.aboutDialog(); }},
        {"Update", [](TFKestroneFirmWare &w) -> QDialog * { return w.bootDialog(); }},
        {"Set Communication", [](TFKestroneFirmWare &w) -> QDialog * { return w.parGenDialog(); }},
        {"Variables", [](TFKestroneFirmWare &w) -> QDialog * { return w.variablesDialog(); }},
        {"Certificates", [](TFKestroneFirmWare &w) -> QDialog * { return w.knownCertDialog(); }},
    };
    for (const auto &[name, getter] : dialogs)
        QTest::newRow(name) << reinterpret_cast<void *>(getter);
}

// Works only inside a test whose table came from addDialogRows(), since QFETCH reads the "getter"
// column of the current row. The cast must name the same Getter type that the rows were stored
// from.
QDialog *dialogOf(TFKestroneFirmWare &window)
{
    QFETCH(void *, getter);
    return reinterpret_cast<TestWindows::Getter>(getter)(window);
}

} // namespace

void TestWindows::dialogsOpenCentredOnTheScreen_data()
{
    addDialogRows();
}

void TestWindows::dialogsOpenCentredOnTheScreen()
{
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("Plant"));
    f.start();
    Activate_Configuration(f.ws, QStringLiteral("Plant"));
    MessageLog log;
    // With the main window in the corner its centre differs from the screen's, so a dialog centred
    // on its parent would be told apart from one centred on the screen.
    f.window->move(0, 0);
    QDialog *dialog = dialogOf(*f.window);
    dialog->show();
    // The frame around a window is known only after the window system has shown it;
    // frameGeometry() read earlier could leave out the title bar and shift the centre.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QPoint screen = dialog->screen()->availableGeometry().center();
    const QPoint centre = dialog->frameGeometry().center();
    // The distance is the sum of both axes, so one pixel of rounding in x and one in y still pass:
    // a centre of 959,539 against 960,540 gives 2.
    QVERIFY2((centre - screen).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
    dialog->hide();
}

void TestWindows::captionsFitTheirButtons_data()
{
    QTest::addColumn<bool>("longer");
    QTest::newRow("as built") << false;
    QTest::newRow("translations half as long again") << true;
}

// A caption too wide for its button is drawn smaller, and cut only past a readable size.
void TestWindows::captionsFitTheirButtons()
{
    QFETCH(bool, longer);
    MainFixture f;
    f.start();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // Has to come before the search: findChildren() sees only what already exists, and the
    // dialogs' buttons are reached as descendants of the main window.
    f.window->ensureWindows();
    QList<PictureButton *> buttons = f.window->findChildren<PictureButton *>();
    // Guards the loop below, which would pass without checking anything if the search came back
    // nearly empty.
    QVERIFY(buttons.size() > 30);
    for (PictureButton *b : buttons) {
        // Appends the first half of the caption to itself, rounded down: seven letters such as
        // "Options" gain three and become "OptionsOpt". A single letter stays as it is.
        if (longer)
            b->setText(b->text() + b->text().left(b->text().size() / 2));
        // Read after setText(), because the button picks its caption font by the length of the
        // text. The width is taken from shownCaption(), which may be a cut form of text().
        const QFontMetrics metrics(b->captionFont());
        QVERIFY2(metrics.horizontalAdvance(b->shownCaption()) <= b->captionRect().width(),
                 qPrintable(b->objectName() + u' ' + b->text()));
        // As built, every caption is read whole.
        if (!longer)
            QCOMPARE(b->shownCaption(), withoutMnemonic(b->text()));
        // QRect::right() is left + width - 1, the last column inside, so "less than width()" keeps
        // the caption rectangle within the button.
        QVERIFY(b->captionRect().right() < b->width());
    }
    if (!longer)
        QCOMPARE(f.find<PictureButton>("Btn_TLS_List_Certificates")->text(),
                 QStringLiteral("TLS Known Certificates"));
}

void TestWindows::longNamesStayInside()
{
    MainFixture f;
    const QString name = QStringLiteral("Substation North, feeder bay 12, second gateway, spare");
    f.dir.makeConfiguration(name);
    // Written before start(), which takes the project to reopen from this file; the next check on
    // ProjectName proves that it was read.
    f.dir.write(QStringLiteral("Kestron.xml"), "<Conf_Settings><lastproj><projectname>" + name.toUtf8()
                                                   + "</projectname></lastproj></Conf_Settings>");
    f.start();
    QCOMPARE(f.ws.ProjectName, name);
    auto *line = f.find<QLabel>("L_Name_Conf_L2");
    auto *frame = f.find<QWidget>("Shape2");
    QVERIFY(line->geometry().right() < frame->geometry().right());
    // The name is too long for the line, so the label must show something shorter while the
    // tooltip keeps the full name.
    QVERIFY(line->text() != name);
    QCOMPARE(line->toolTip(), name);

    auto *address = f.window->aboutDialog()->findChild<QLabel *>(QStringLiteral("Label4"));
    // Unlike the project name, the address may not be shortened: the text has to be complete, and
    // both the label and the text inside it have to fit.
    QCOMPARE(address->text(), Build::MakerWebAddress);
    QVERIFY(address->geometry().right() < f.window->aboutDialog()->width());
    QVERIFY(QFontMetrics(address->font()).horizontalAdvance(address->text()) <= address->width());
}

// The product code reads alike in every window's title band.
void TestWindows::titleBandsShareOneFont()
{
    MainFixture f;
    f.start();
    f.window->ensureWindows();
    const QLabel *main = f.find<QLabel>("L_SW_Code");
    // The search starts at the main window and includes its own label, which is the 1 in the count
    // below. A new window with such a title band has to raise the 8.
    const QList<QLabel *> codes = f.window->findChildren<QLabel *>(QStringLiteral("L_SW_Code"));
    QCOMPARE(codes.size(), 1 + 8); // New, Open, Options, Update, Set Communication, both editors, Diagnostics
    for (const QLabel *code : codes) {
        const QString where = code->window()->objectName();
        QVERIFY2(code->font() == main->font(), qPrintable(where));
        QVERIFY2(code->palette().color(QPalette::WindowText) == main->palette().color(QPalette::WindowText),
                 qPrintable(where));
    }
}

void TestWindows::messageBoxesCarryTheProductCaption_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::newRow("error") << int(Messages::Kind::Error) << int(QMessageBox::Critical);
    QTest::newRow("warning") << int(Messages::Kind::Warning) << int(QMessageBox::Warning);
    QTest::newRow("question") << int(Messages::Kind::Question) << int(QMessageBox::Question);
}

void TestWindows::messageBoxesCarryTheProductCaption()
{
    QFETCH(int, kind);
    QFETCH(int, icon);
    QString title;
    // No QMessageBox icon has the value -1, so a box that never appeared cannot pass as a match.
    int shownIcon = -1;
    // Must be set up before the box is opened, because a modal box blocks the call until it
    // closes. A QVERIFY failing in here leaves only the lambda; the test goes on with an empty
    // title and fails again below.
    onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        title = box->windowTitle();
        shownIcon = box->icon();
    });
    switch (Messages::Kind(kind)) {
    case Messages::Kind::Error:
        Messages::showError(nullptr, QStringLiteral("x"));
        break;
    case Messages::Kind::Warning:
        Messages::showWarning(nullptr, QStringLiteral("x"));
        break;
    default:
        Messages::askYesNo(nullptr, QStringLiteral("x"));
        break;
    }
    QCOMPARE(title, Build::WindowTitle);
    QCOMPARE(shownIcon, icon);
}

// However small it is made, the list and both buttons stay in the window;
// with nothing to choose, OK cannot be pressed.
void TestWindows::openDialogKeepsListAndButtons()
{
    MainFixture f;
    f.start();
    TFOpenConf *open = f.window->openConfDialog();
    open->show();
    auto *ok = open->findChild<QPushButton *>(QStringLiteral("Btn_OK"));
    auto *cancel = open->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"));
    auto *list = open->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    QVERIFY(!ok->isEnabled());
    // resize() is limited by the window's minimum size, so asking for one pixel gives the smallest
    // size the dialog allows.
    open->resize(1, 1);
    QVERIFY(list->height() >= 40);
    for (QWidget *b : {static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)}) {
        // Moves the button's rectangle into the dialog's coordinates; its own geometry() is
        // relative to its direct parent, which need not be the dialog.
        const QRect r(b->mapTo(open, QPoint(0, 0)), b->size());
        QVERIFY2(open->rect().contains(r), qPrintable(b->objectName()));
    }
    open->hide();
    // The folder is added while the dialog is hidden, so OK becomes enabled only if showing the
    // same dialog again reads the list afresh.
    f.dir.makeConfiguration(QStringLiteral("Plant"));
    open->show();
    QVERIFY(ok->isEnabled());
    open->hide();
}

void TestWindows::newNameDropsForbiddenCharacters()
{
    MainFixture f;
    f.start();
    TFNew_Project *dialog = f.window->newProjectDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"));
    QVERIFY(name->hasFocus());
    // Puts a control character inside the name and a Unicode noncharacter at its end. Both must go
    // on pasting, leaving the five letters of "Plant" with the cursor behind the last one.
    QGuiApplication::clipboard()->setText(QStringLiteral("Pl") + QChar(0x07) + QStringLiteral("ant")
                                          + QChar(0xFFFE));
    // The key goes to the window and not to the field, so it takes the real path through the
    // focused widget. That is why the test first waits for an active window and checks the focus.
    QTest::keyClick(dialog->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text(), QStringLiteral("Plant"));
    QCOMPARE(name->cursorPosition(), 5);
    dialog->hide();
}

void TestWindows::aboutAddressIsUnderlined()
{
    TFAbout about;
    auto *address = about.findChild<QLabel *>(QStringLiteral("Label4"));
    QVERIFY(address);
    QVERIFY(address->font().underline());
    QVERIFY(!address->text().isEmpty());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"

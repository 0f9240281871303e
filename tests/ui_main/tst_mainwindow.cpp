/*
 * Drives the main window and the dialogs it opens as a user would, and checks the workspace, the
 * settings file and the shown texts afterwards. Each test builds its own MainFixture, puts folders
 * and settings into its temporary place, and then calls start, which reads them; what is written
 * later is not seen by start-up. Dialogs are modal, so a test arms onNextModal first and then
 * clicks the button that opens the window. Links are caught by UrlSink instead of reaching a
 * browser, and the version check talks to a local stub.
 */
#include "UiTestSupport.h"
#include "VersionServerStub.h"
#include "ui/VersionTimer.h"
#include "widgets/Links.h"

#include "base/BuildConstants.h"
#include "ui/UNew_Project.h"
#include "ui/UOpenConf.h"
#include "ui/UAbout.h"
#include "ui/UBoot.h"
#include "ui/USoftOptions.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Collects the addresses the tool asks the system to open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // From here on QDesktopServices hands http addresses to the slot named in the string, so the
    // slot's name and the string must stay the same.
    UrlSink() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    // The handler is registered for the whole process, so it must be taken back before this object
    // is gone, or a later link would call into a dead one.
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    // In the order they were opened; tests compare the whole list, so a link opened twice shows up
    // as two entries.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// No test leans on another: configurations, settings and window belong to the fixture each one
// creates.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startUpInEmptyFolder();
    void rememberedConfigurationReopened_data();
    void rememberedConfigurationReopened();
    void guardedButtonsNeedConfiguration_data();
    void guardedButtonsNeedConfiguration();
    void newConfiguration_data();
    void newConfiguration();
    void openPreselects_data();
    void openPreselects();
    void openCancelChangesNothing();
    void openOnEmptyListOpensNothing();
    void enterAndDoubleClickOpen_data();
    void enterAndDoubleClickOpen();
    void openListsRecentFirstAndFiltersAsTyped();
    void optionsOkSavesAndArms_data();
    void optionsOkSavesAndArms();
    void languageSwitch();
    void makerLinks();
    void versionCheckShowsLink();
};

void TestMainWindow::startUpInEmptyFolder()
{
    MainFixture f;
    f.start();
    // The folder was empty, so start-up itself must have made these three.
    for (const char *sub : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QDir(f.dir.filePath(QLatin1String(sub))).exists());
    QCOMPARE(f.window->windowTitle(), Build::WindowTitle);
    QCOMPARE(f.line1(), QStringLiteral("None Configuration Opened "));
    QCOMPARE(f.line2(), QStringLiteral("Use Step1 to open or create new configuration"));
    QCOMPARE(f.find<QLabel>("L_SW_Code")->text(), Build::SoftwareCode);
    QCOMPARE(f.window->size(), QSize(694, 440));
    // Without a settings file the internet options are off, so no version check may be waiting.
    QVERIFY(!f.window->Timer_Update()->isActive());
    QVERIFY(f.window->LL_Update()->isHidden());
    QVERIFY(f.ws.ReadBack);

    // Closing the window is what writes the settings, so the file is read only after this.
    f.window->close();
    const QByteArray saved = f.dir.read(QStringLiteral("Kestron.xml"));
    QVERIFY(saved.startsWith("<Conf_Settings"));
    // The first part has no closing bracket on purpose: it finds the element in whatever form it
    // is written, also when it is empty.
    for (const char *part :
         {"<projectname", "<ipaddress>192.168.2.205</ipaddress>", "<language>English</language>",
          "<enable_internet>0</enable_internet>", "<enable_update>0</enable_update>",
          "<enable_jump_field_tables>0</enable_jump_field_tables>",
          "<Double_Click_Auto_Size>0</Double_Click_Auto_Size>"})
        QVERIFY2(saved.contains(part), part);
    // With no configuration open the element is there but not as an opening tag around a name.
    QVERIFY(!saved.contains("<projectname>"));
}

// Two rows are enough because the two columns touch separate things: the folder decides what is
// opened, the switch decides whether the timer runs.
void TestMainWindow::rememberedConfigurationReopened_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("internet");
    QTest::newRow("folder there, update check on") << true << true;
    QTest::newRow("folder gone, update check off") << false << false;
}

void TestMainWindow::rememberedConfigurationReopened()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, internet);
    MainFixture f;
    if (folderExists)
        f.dir.makeConfiguration(QStringLiteral("Plant A"));
    // Must be written before start, which reads it. The internet option is on in both rows, so the
    // update option alone decides whether the timer is active.
    f.dir.write(QStringLiteral("Kestron.xml"),
                "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
                "<lastinternet><enable_internet>1</enable_internet><enable_update>"
                    + QByteArray(internet ? "1" : "0") + "</enable_update></lastinternet></Conf_Settings>");
    f.start();
    QCOMPARE(f.ws.isOpen(), folderExists);
    // Texts 11 and 9 are the first line with and without an open configuration. When the folder is
    // gone, the remembered name is not shown; line two then gives the hint, text 10.
    QCOMPARE(f.line1(), f.texts.text(folderExists ? 11 : 9));
    QCOMPARE(f.line2(), folderExists ? QStringLiteral("Plant A") : f.texts.text(10));
    QCOMPARE(f.window->Timer_Update()->isActive(), internet);
    // The interval of one minute is set even while the timer is off.
    QCOMPARE(f.window->Timer_Update()->interval(), 60000);
    f.window->close();
    // The name is written back even when its folder is gone.
    QVERIFY(f.dir.read(QStringLiteral("Kestron.xml")).contains("<projectname>Plant A</projectname>"));
}

void TestMainWindow::guardedButtonsNeedConfiguration_data()
{
    QTest::addColumn<QString>("button");
    for (const char *b : {"Btn_Prm_Gen", "Btn_IEC61850_Access", "Btn_TLS_List_Certificates", "Btn_CreateBin",
                          "Btn_Diagnostics"})
        QTest::newRow(b) << QString::fromLatin1(b);
}

// With nothing open, each of these buttons must answer with one error message and open no window.
void TestMainWindow::guardedButtonsNeedConfiguration()
{
    QFETCH(QString, button);
    MainFixture f;
    f.start();
    MessageLog log;
    QWidget *opened = nullptr;
    // Armed although no window is expected: opened stays null unless a modal window does appear.
    onNextModal([](QWidget *) {}, &opened);
    f.click(button.toLatin1().constData());
    // Lets events run for a moment, so that a window or a second message that comes late is still
    // noticed.
    QTest::qWait(20);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("Error! Project not Valid")});
    QCOMPARE(log.shown.first().first, Messages::Kind::Error);
    QVERIFY(!opened);
}

void TestMainWindow::newConfiguration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<int>("message"); // -1: created
    QTest::newRow("empty name, Enter") << QString() << true << 107;
    QTest::newRow("folder exists") << QStringLiteral("Existing") << false << 106;
    // A dot names the projects folder itself, so it is refused as existing (106) and not as a
    // wrong name (105).
    QTest::newRow("dot names an existing folder") << QStringLiteral(".") << false << 106;
    QTest::newRow("separator") << QStringLiteral("a/b") << false << 105;
    QTest::newRow("created") << QStringLiteral("Neue Anlage ü") << false << -1;
    QTest::newRow("created by Enter") << QStringLiteral("Line 2") << true << -1;
}

// Types a name into the dialog and confirms it by Enter or by the button. A refused name must
// leave both the dialog and the disk as they were; an accepted one is created and opened at once.
void TestMainWindow::newConfiguration()
{
    QFETCH(QString, name);
    QFETCH(bool, byEnter);
    QFETCH(int, message);
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("Existing"));
    f.start();
    MessageLog log;
    bool stillOpen = false;
    onNextModal([&](QWidget *w) {
        QVERIFY(w == f.window->newProjectDialog());
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"));
        QVERIFY(edit->text().isEmpty());
        edit->setText(name);
        if (byEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            w->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
        // Has to be read in here, while the dialog is still running. A refusal keeps it open with
        // the typed name, so that the user can correct it.
        stillOpen = w->isVisible();
        if (stillOpen)
            QCOMPARE(edit->text(), name);
    });
    f.click("Btn_New");
    const QStringList folders = QDir(f.ws.ProjectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (message >= 0) {
        QCOMPARE(log.texts(), QStringList{f.texts.text(message)});
        QVERIFY(stillOpen);
        QVERIFY(!f.ws.isOpen());
        QCOMPARE(f.line1(), f.texts.text(9));
        QCOMPARE(folders, QStringList{QStringLiteral("Existing")});
        // A refused name must not have put default files into the folder that was already there.
        QVERIFY(!QDir(f.ws.ProjectsDir + QStringLiteral("/Existing")).exists(QStringLiteral("ParGen.xml")));
    } else {
        QVERIFY(log.shown.isEmpty());
        QVERIFY(!stillOpen);
        QCOMPARE(f.ws.ProjectName, name);
        QCOMPARE(f.line1(), QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(f.line2(), name);
        // A new configuration gets its bin folder right away, but nothing has been built into it
        // yet.
        QVERIFY(QDir(f.ws.ProjectDir + QStringLiteral("/bin")).exists());
        QVERIFY(QDir(f.ws.ProjectDir + QStringLiteral("/bin")).isEmpty());
    }
}

void TestMainWindow::openPreselects_data()
{
    QTest::addColumn<QString>("openName");
    QTest::addColumn<QString>("expected"); // empty: the list's first entry
    // The open name is matched without regard to case, and the list's spelling wins: BETA selects
    // Beta, and after OK the project is called Beta.
    QTest::newRow("open configuration, other case") << QStringLiteral("BETA") << QStringLiteral("Beta");
    QTest::newRow("none open") << QString() << QString();
    // Part of a name is no match: Bet must not select Beta, so the first entry is selected
    // instead.
    QTest::newRow("prefix only") << QStringLiteral("Bet") << QString();
}

void TestMainWindow::openPreselects()
{
    QFETCH(QString, openName);
    QFETCH(QString, expected);
    MainFixture f;
    for (const char *n : {"alpha", "Beta", "gamma"})
        f.dir.makeConfiguration(QLatin1String(n));
    // A plain file among the folders, which the list must leave out.
    f.dir.write(QStringLiteral("PROJECTS/a file.txt"), "x");
    f.start();
    const QStringList listed = Load_Existing_Configuration(f.ws);
    // The first entry is taken from the loader's own list, so the test does not repeat the sorting
    // rule.
    if (expected.isEmpty())
        expected = listed.first();
    if (!openName.isEmpty())
        Activate_Configuration(f.ws, openName);
    QStringList shown;
    QString selected;
    onNextModal([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // A list without a current entry yields an empty string here, which then fails the
        // comparison instead of crashing.
        selected = list->currentItem() ? list->currentItem()->text() : QString();
        w->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
    });
    f.click("Btn_Open");
    QCOMPARE(shown, listed);
    QVERIFY(!shown.contains(QStringLiteral("a file.txt")));
    QCOMPARE(selected, expected);
    QCOMPARE(f.ws.ProjectName, expected);
    QCOMPARE(f.ws.ProjectDir, f.ws.ProjectsDir + QLatin1Char('/') + expected);
    QCOMPARE(f.line2(), expected);
}

void TestMainWindow::openCancelChangesNothing()
{
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("alpha"));
    f.dir.makeConfiguration(QStringLiteral("beta"));
    f.start();
    Activate_Configuration(f.ws, QStringLiteral("alpha"));
    f.window->Set_Lang(); // shows the lines for alpha
    onNextModal([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        // Another entry is chosen before Cancel, so the test would notice if the selection alone
        // switched the configuration.
        list->setCurrentRow(list->row(list->findItems(QStringLiteral("beta"), Qt::MatchExactly).first()));
        w->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->click();
    });
    f.click("Btn_Open");
    QCOMPARE(f.ws.ProjectName, QStringLiteral("alpha"));
    QCOMPARE(f.line2(), QStringLiteral("alpha"));
}

void TestMainWindow::openOnEmptyListOpensNothing()
{
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("old"));
    f.start();
    auto okOnly = [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click(); };
    // The first opening, with "old" still on disk, makes it the open configuration; the second one
    // finds the list empty.
    onNextModal(okOnly);
    f.click("Btn_Open");
    QCOMPARE(f.ws.ProjectName, QStringLiteral("old"));
    // The folder is gone: with nothing to choose, OK cannot be pressed.
    QVERIFY(QDir(f.ws.ProjectDir).removeRecursively());
    onNextModal([](QWidget *w) {
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("Btn_OK"));
        QVERIFY(!ok->isEnabled());
        // A click on a disabled button has no effect, so the window stays up and no name is
        // chosen.
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(w->isVisible());
        QCOMPARE(static_cast<TFOpenConf *>(w)->Name_Conf, QString());
    });
    f.click("Btn_Open");
    // The open configuration stays the current one, even though its folder has been removed.
    QCOMPARE(f.ws.ProjectName, QStringLiteral("old"));
}

void TestMainWindow::enterAndDoubleClickOpen_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("double-click") << true;
}

namespace {
// Gives the names in the order shown. Hidden entries would be counted too, so the filter test
// relies on unwanted names being taken out of the list.
QStringList listed(QWidget *open)
{
    QStringList names;
    auto *list = open->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}
} // namespace

void TestMainWindow::openListsRecentFirstAndFiltersAsTyped()
{
    MainFixture f;
    for (const char *n : {"plant10", "Plant2", "alpha", "beta", "Boiler"})
        f.dir.makeConfiguration(QLatin1String(n));
    // "gone" has no folder: it must be missing from the list, yet stay among the remembered names.
    f.dir.write("Kestron.xml", "<Conf_Settings><recentproj><projectname>beta</projectname>"
                               "<projectname>gone</projectname><projectname>Boiler</projectname>"
                               "</recentproj></Conf_Settings>");
    f.start();
    QStringList first, filtered;
    QString filterText;
    onNextModal([&](QWidget *w) {
        // The keys below go to the window and from there to whatever has the focus, which needs
        // the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(w));
        first = listed(w);
        // Typed into the list, the letters filter it; Down and Enter choose from what is left.
        for (char c : QByteArray("PL"))
            QTest::keyClick(w->windowHandle(), c);
        filtered = listed(w);
        filterText = w->findChild<QLineEdit *>(QStringLiteral("E_Filter"))->text();
        // Down moves from Plant2, the first name left by the filter, to plant10, which Enter then
        // opens.
        QTest::keyClick(w->windowHandle(), Qt::Key_Down);
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    });
    f.click("Btn_Open");
    // First the remembered names in their order, then the others sorted without regard to case and
    // with numbers by value, so Plant2 comes before plant10.
    QCOMPARE(first, QStringList({"beta", "Boiler", "alpha", "Plant2", "plant10"}));
    QCOMPARE(filterText, QStringLiteral("PL"));
    QCOMPARE(filtered, QStringList({"Plant2", "plant10"}));
    QCOMPARE(f.ws.ProjectName, QStringLiteral("plant10"));

    // Remembered in the settings, newest first.
    QVERIFY(Save_Setting(f.ws).ok);
    // The settings are read back into a copy, so the running workspace keeps its own.
    Workspace again = f.ws;
    Load_Setting(again);
    // The name just opened moves to the front and the rest keep their order, "gone" included.
    QCOMPARE(again.Settings.RecentConfigurations, QStringList({"plant10", "beta", "gone", "Boiler"}));
    // The filter typed last time must not come back: the field is empty and the full list is shown
    // again.
    onNextModal([&](QWidget *w) {
        first = listed(w);
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("E_Filter"))->text(), QString());
    });
    f.click("Btn_Open");
    // plant10 now leads as the newest, so Plant2 is the one left at the end of the sorted names.
    QCOMPARE(first, QStringList({"plant10", "beta", "Boiler", "alpha", "Plant2"}));
}

// The list's own gestures open the chosen name, as OK does.
void TestMainWindow::enterAndDoubleClickOpen()
{
    QFETCH(bool, doubleClick);
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("alpha"));
    f.dir.makeConfiguration(QStringLiteral("beta"));
    f.start();
    onNextModal([&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *list = w->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        QListWidgetItem *beta = list->findItems(QStringLiteral("beta"), Qt::MatchExactly).first();
        if (doubleClick) {
            // The rectangle is in the coordinates of the viewport, which is also where an item
            // view takes its mouse events.
            const QPoint at = list->visualItemRect(beta).center();
            // A real double-click begins with a single click, and that one must not close the
            // window yet.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            list->setCurrentItem(beta);
            QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        }
        QVERIFY(!w->isVisible());
    });
    f.click("Btn_Open");
    QCOMPARE(f.ws.ProjectName, QStringLiteral("beta"));
}

// Cancel is tried with both options on, so only the missing OK can be what keeps the timer off.
void TestMainWindow::optionsOkSavesAndArms_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("accept");
    QTest::newRow("both on") << true << true << true;
    QTest::newRow("update check off") << true << false << true;
    QTest::newRow("cancel") << true << true << false;
}

void TestMainWindow::optionsOkSavesAndArms()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, accept);
    MainFixture f;
    f.start();
    onNextModal([&](QWidget *w) {
        QVERIFY(w == f.window->softOptionsDialog());
        // Stands for what the dialog's OK stores.
        f.ws.Settings.EnableInternet = internet;
        f.ws.Settings.EnableUpdate = update;
        if (accept)
            static_cast<QDialog *>(w)->accept();
    });
    f.click("Btn_Opz");
    // The timer needs all three: OK pressed, internet allowed and the update check switched on.
    QCOMPARE(f.window->Timer_Update()->isActive(), accept && internet && update);
    // Accepting the options saves at once, without the main window being closed. After Cancel no
    // file is there, which also shows that start-up writes none.
    QCOMPARE(QFile::exists(f.dir.filePath(QStringLiteral("Kestron.xml"))), accept);
}

void TestMainWindow::languageSwitch()
{
    MainFixture f;
    // The file begins with a UTF-8 byte order mark, which must not spoil the first entry. The
    // paragraph signs enclose text 9, so that its trailing blank is kept.
    f.dir.write(QStringLiteral("LANGUAGE/Test.lng"),
                "\xef\xbb\xbfSTR0000 = Anfang\nSTR0015 = Neue Konfiguration\nSTR0009 = \xc2\xb6<b>Keine</b> "
                "\xc2\xb6\n"
                "STR0100 = Neu\nSTR0200 = Oeffnen\nSTR1002 = Aktualisieren\n");
    f.start();
    f.ws.Settings.LanguageName = QStringLiteral("Test");
    // The window has already started in English, so the texts are loaded first and Change_Language
    // then brings them into the controls.
    Load_Language(f.texts, f.ws.LanguageDir, f.ws.Settings.LanguageName);
    f.window->Change_Language();
    QCOMPARE(f.find<QLabel>("L_Begin")->text(), QStringLiteral("Anfang"));
    QCOMPARE(f.find<QPushButton>("Btn_New")->text(), QStringLiteral("Neue Konfiguration"));
    // The test file has no entry for this button, so the English default stays.
    QCOMPARE(f.find<QPushButton>("Btn_Open")->text(), QStringLiteral("Open Configuration"));
    QCOMPARE(f.line1(), QStringLiteral("<b>Keine</b> "));
    // Plain text, so tags in a translation or in a configuration's name appear as typed and are
    // not rendered.
    QCOMPARE(f.find<QLabel>("L_Name_Conf")->textFormat(), Qt::PlainText);
    QCOMPARE(f.window->windowTitle(), Build::WindowTitle);
    QCOMPARE(f.window->newProjectDialog()->windowTitle(), QStringLiteral("Neu"));
    QCOMPARE(f.window->openConfDialog()->windowTitle(), QStringLiteral("Oeffnen"));
    QCOMPARE(f.window->bootDialog()->windowTitle(), QStringLiteral("Aktualisieren"));
    QCOMPARE(f.window->aboutDialog()->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
             QStringLiteral("Software Code : "));
}

// Opens the links first by mouse, then by key, and compares what reaches the sink. The version
// link is set by hand here, as no version check has run.
void TestMainWindow::makerLinks()
{
    MainFixture f;
    f.start();
    // Must exist before the first click; without it the address would go to the system's browser.
    UrlSink sink;
    const QUrl home(QStringLiteral("http://") + Build::MakerHost
                    + QStringLiteral("/HOME/default.asp?frompg=CX40918"));
    QTest::mouseClick(f.find("L_Norvane"), Qt::LeftButton);
    onNextModal([&](QWidget *w) {
        QVERIFY(w == f.window->aboutDialog());
        QCOMPARE(w->size(), QSize(425, 148));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label10"))->text(), Build::SoftwareVersion);
        QTest::mouseClick(w->findChild<QWidget *>(QStringLiteral("Label4")), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QWidget *>(QStringLiteral("Image2")), Qt::LeftButton);
        w->findChild<QPushButton *>(QStringLiteral("LbButton1"))->click();
        QVERIFY(!w->isVisible());
    });
    f.click("Btn_Info");
    f.window->LL_Update()->setLink(QStringLiteral("http://127.0.0.1/Home/download/download.asp"));
    f.window->LL_Update()->show();
    QTest::mouseClick(f.window->LL_Update(), Qt::LeftButton);
    // Three times home: from the main window, then the about window's label and picture. The
    // version link comes last, in the order of the clicks.
    QCOMPARE(sink.urls, (QList<QUrl>{home, home, home,
                                     QUrl(QStringLiteral("http://127.0.0.1/Home/download/download.asp"))}));

    // The same by key: each address is a stop of the Tab order and opens on Enter or Space.
    sink.urls.clear();
    QWidget *web = f.find("L_Norvane");
    QVERIFY(web->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(web, Qt::Key_Return);
    onNextModal([&](QWidget *w) {
        QWidget *address = w->findChild<QWidget *>(QStringLiteral("Label4"));
        QVERIFY(address->focusPolicy() & Qt::TabFocus);
        QTest::keyClick(address, Qt::Key_Space);
        w->findChild<QPushButton *>(QStringLiteral("LbButton1"))->click();
    });
    f.click("Btn_Info");
    // The Enter key of the number pad has a key code of its own, so it is tried apart from Return
    // and Space.
    QTest::keyClick(f.window->LL_Update(), Qt::Key_Enter, Qt::KeypadModifier);
    // One address each for the main window, the about window and the version link, counted from
    // the cleared list.
    QCOMPARE(sink.urls.size(), 3);
    // Following links and looking at the about window changes no option, so no settings file may
    // appear.
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("Kestron.xml"))));
}

void TestMainWindow::versionCheckShowsLink()
{
    MainFixture f;
    // Both options are on, so the timer is armed as soon as the window starts.
    f.dir.write(QStringLiteral("Kestron.xml"),
                "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                "<enable_update>1</enable_update></lastinternet></Conf_Settings>");
    f.start();
    QVERIFY(f.window->Timer_Update()->isActive());
    QCOMPARE(f.window->Timer_Update()->interval(), 60000);

    VersionServerStub server;
    server.setAnswer("200 OK", "VER. 1.004");
    // Redirects the check to the stub; this has to come before the timeout, or the real server
    // would be asked.
    f.window->versionTimer()->setVersionServer(server.address());
    // Fires the timer by hand instead of waiting a minute. The signal is private to QTimer, and
    // the empty braces supply its hidden argument. The next line relies on the check being
    // finished when this returns.
    emit f.window->Timer_Update()->timeout({});
    QVERIFY(f.window->LL_Update()->isVisible());
    QCOMPARE(f.window->LL_Update()->text(), f.texts.text(19));
    // After the answer the timer slows from one minute to 7200000 ms, which is two hours.
    QCOMPARE(f.window->Timer_Update()->interval(), 7200000);

    UrlSink sink;
    QTest::mouseClick(f.window->LL_Update(), Qt::LeftButton);
    // value(0) gives an empty address if no link was opened, so the comparison fails cleanly
    // instead of reading past the list.
    QCOMPARE(sink.urls.value(0).fragment(), QStringLiteral("GX40918"));
    QCOMPARE(sink.urls.value(0).host(), QStringLiteral("127.0.0.1"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

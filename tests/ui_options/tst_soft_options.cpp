/*
 * Drives the options dialog through its own buttons, labels and boxes, and VersionTimer by itself
 * without a dialog. OptionsFixture gives each dialog test a fresh tool folder, default texts and
 * preset answers to questions; a test writes language files or settings first and then calls
 * open(), because the dialog takes them up when it is built and shown. Choosing a language runs
 * from the click through the question to the change handler, which puts the new texts on the
 * dialog, while the stored setting waits for OK. The version tests talk to a local
 * VersionServerStub, whose list of requests shows whether a query really went out.
 */
#include "TestSupport.h"
#include "VersionServerStub.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "ui/USoftOptions.h"
#include "ui/VersionTimer.h"
#include "widgets/Links.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

// Catches what the tool would open in the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
    // The handler is found by the name "open", so that method has to stay a slot. Just the http
    // scheme is redirected, and only while this object lives; a test must create it before the
    // click it wants to catch.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
public slots:
    void open(const QUrl &url) { opened << url; }
};

// A tool folder with its text table and the options dialog built around it.
struct OptionsFixture
{
    // Members are destroyed in reverse order, so the dialog goes before the context, texts and
    // workspace it was built from. Keep it declared after them.
    TempWorkspace tmp;
    Workspace ws;
    TextTable texts;
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
    std::unique_ptr<TFSoftOptions> dialog;
    // Texts of the questions asked, in order; a test compares the whole list, so an extra question
    // fails it too.
    QStringList questions;
    // The reply given to each question. It is read when the question comes, so a test can set it
    // at any time before the click.
    bool answer = true;
    int languageChanges = 0;

    OptionsFixture()
    {
        Init_Workspace(ws, tmp.path());
        texts.Build_Default_Texts();
        // Answers messages in code, so no modal box waits for a user. The lambda holds this
        // fixture's address, which is why the destructor has to take it out again.
        Messages::setResponder([this](Messages::Kind, const QString &text) {
            questions << text;
            return answer;
        });
    }
    ~OptionsFixture() { Messages::setResponder(nullptr); }

    // The default content is a single valid line, enough for tests that look only at which files
    // are listed. The file name includes its ending, so wrong endings can be tried as well.
    void language(const QString &fileName, const QByteArray &content = "STR0300 = x\n")
    {
        tmp.write(QStringLiteral("LANGUAGE/") + fileName, content);
    }
    void picture(const QString &fileName, Qt::GlobalColor colour)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        // A failing QVERIFY marks the running test as failed but returns only from this helper, so
        // the caller carries on.
        QVERIFY(image.save(tmp.filePath(QStringLiteral("LANGUAGE/") + fileName), "BMP"));
    }
    // Calling it again builds a second dialog and destroys the first; references and child
    // pointers taken from the earlier one are then no longer valid.
    TFSoftOptions &open()
    {
        dialog = std::make_unique<TFSoftOptions>(ctx);
        // Does the owner's part after a language change: it counts the call and has the dialog
        // reload its captions. Without Set_Lang() here the tests would still see the old words.
        dialog->setChangeLanguage([this] {
            ++languageChanges;
            dialog->Set_Lang();
        });
        dialog->show();
        return *dialog;
    }
    template<typename T>
    T *find(const QString &name) const
    {
        return dialog->findChild<T *>(name);
    }
    QString labelText(const QString &name) const { return find<QLabel>(name)->text(); }
    // Asks for the widget's own hidden flag, which does not depend on the dialog being visible.
    // The name must exist, because the found pointer is used without a check.
    bool shown(const QString &name) const { return !dialog->findChild<QWidget *>(name)->isHidden(); }
};

class TestSoftOptions : public QObject
{
    Q_OBJECT
private slots:
    void paging_data();
    void paging();
    void listingRules();
    void pictures();
    void systemWideLanguages();
    void germanShips_data();
    void germanShips();
    void questionAnsweredNo();
    void switchThenCancel();
    void switchThenOk();
    void emptyLanguageFolder();
    void checkBoxes_data();
    void checkBoxes();
    void manualCheck_data();
    void manualCheck();
    void queryTakesNoInput();
    void timerArming_data();
    void timerArming();
    void timerTicks();
};

void TestSoftOptions::paging_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<bool>("nextShown");
    QTest::addColumn<int>("lastPageSlots");
    QTest::addColumn<QString>("lastPage");
    // A page has six slots: 6 files fill one page exactly, 7 leave one entry on page 2, and 13
    // make 6 + 6 + 1 on three pages.
    QTest::newRow("six files") << 6 << "Page 1 / 1" << false << 6 << "Page 1 / 1";
    QTest::newRow("seven files") << 7 << "Page 1 / 2" << true << 1 << "Page 2 / 2";
    QTest::newRow("thirteen files") << 13 << "Page 1 / 3" << true << 1 << "Page 3 / 3";
}

void TestSoftOptions::paging()
{
    QFETCH(int, files);
    QFETCH(QString, firstPage);
    QFETCH(bool, nextShown);
    QFETCH(int, lastPageSlots);
    QFETCH(QString, lastPage);
    OptionsFixture f;
    // The number is padded to two digits so that sorting by name equals sorting by number: L02
    // comes before L10, whereas L2 would come after it.
    for (int i = 0; i < files; ++i)
        f.language(QStringLiteral("L%1.lng").arg(i, 2, 10, QLatin1Char('0')));
    TFSoftOptions &d = f.open();
    QCOMPARE(f.labelText("L_Page_Lang"), firstPage);
    QVERIFY(!f.shown("Btn_Prev"));
    QCOMPARE(f.shown("Btn_Next"), nextShown);
    QCOMPARE(f.labelText("L_Sel_Lang"), QStringLiteral("Selected Language : English"));

    // Five clicks are more than the longest row needs. click() also works on a hidden button, so
    // the surplus clicks prove that the page number stops at the last page.
    for (int i = 0; i < 5; ++i)
        f.find<QPushButton>("Btn_Next")->click();
    QCOMPARE(f.labelText("L_Page_Lang"), lastPage);
    QVERIFY(!f.shown("Btn_Next"));
    QCOMPARE(f.shown("Btn_Prev"), files > 6);
    for (int slot = 1; slot <= 6; ++slot) {
        QCOMPARE(f.shown(QStringLiteral("L_L%1").arg(slot)), slot <= lastPageSlots);
        QCOMPARE(f.shown(QStringLiteral("I_L%1").arg(slot)), false); // no pictures at all
    }
    // Index of the first entry on the last page: 13 files with 1 slot in use give 12, hence "L12"
    // in slot 1; 6 files with 6 slots give 0, hence "L00".
    const int lastEntry = files - lastPageSlots;
    QCOMPARE(f.labelText("L_L1"), QStringLiteral("L%1").arg(lastEntry, 2, 10, QLatin1Char('0')));

    f.find<QPushButton>("Btn_Prev")->click();
    // Pages count from 1 and (files + 5) / 6 rounds up: 13 files make 3 pages, so one step back is
    // page 2. With 6 files there is one page, and max() keeps the expected value at 1.
    QCOMPARE(d.shownPage(), std::max(1, (files + 5) / 6 - 1));
}

void TestSoftOptions::listingRules()
{
    OptionsFixture f;
    f.language("b.lng");
    f.language("A.lng");
    f.language("c.lng");
    f.language("B2.lng");
    f.language(".hidden.lng");
    f.language("notes.txt");
    f.language("Readonly.lng");
    // A language file without write permission is left out of the list, as the expected names
    // below show.
    QVERIFY(QFile::setPermissions(f.tmp.filePath("LANGUAGE/Readonly.lng"),
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Writing a file below it makes "Folder.lng" a directory; its name has the right ending, yet
    // it must not be listed.
    f.tmp.write("LANGUAGE/Folder.lng/inner.lng", "STR0300 = x\n");
    TFSoftOptions &d = f.open();
    // Sorting ignores case, which puts "b" between "A" and "B2", where plain character order would
    // put "B2" first. A leading dot does not exclude a file, but another ending such as .txt does.
    QCOMPARE(d.languages(), QStringList({".hidden.lng", "A.lng", "b.lng", "B2.lng", "c.lng"}));
    QCOMPARE(f.labelText("L_L2"), QStringLiteral("A"));
    QVERIFY(!f.shown("L_L6"));
}

void TestSoftOptions::pictures()
{
    OptionsFixture f;
    f.language("Alpha.lng");
    f.language("Beta.lng");
    // Pictures are matched by the language's base name: Alpha.bmp belongs to Alpha.lng, while Beta
    // gets none and shows only its label.
    f.picture("Alpha.bmp", Qt::red);
    f.open();
    QVERIFY(f.shown("I_L1"));
    QCOMPARE(f.find<QLabel>("I_L1")->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    QVERIFY(!f.shown("I_L2"));
    QVERIFY(f.shown("L_L2"));

    // The fallback for languages without a picture of their own. The dialog is opened anew so that
    // the added file is taken up.
    f.picture("DefaultFlag.bmp", Qt::green);
    f.open();
    QVERIFY(f.shown("I_L2"));
    QCOMPARE(f.find<QLabel>("I_L2")->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
}

void TestSoftOptions::systemWideLanguages()
{
    OptionsFixture f;
    TempWorkspace system;
    // Has to be set before open(), as the list is gathered from both folders when the dialog comes
    // up.
    f.ws.SystemDir = system.path();
    f.language("A.lng");
    f.language("B.lng");
    system.write("LANGUAGE/B.lng", "STR0300 = x\n");
    system.write("LANGUAGE/C.lng", "STR0300 = x\n");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(system.filePath("LANGUAGE/C.bmp"), "BMP"));
    TFSoftOptions &d = f.open();
    // Each language once, the user's own file hiding the system-wide one.
    QCOMPARE(d.languages(), QStringList({"A.lng", "B.lng", "C.lng"}));
    QCOMPARE(f.labelText("L_L3"), QStringLiteral("C"));
    // The picture is looked up in the system-wide folder too, where C has one; A has none in
    // either folder and stays without.
    QCOMPARE(f.find<QLabel>("I_L3")->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
    QVERIFY(!f.shown("I_L1"));
}

void TestSoftOptions::germanShips_data()
{
    QTest::addColumn<int>("key"); // 0: a click
    QTest::newRow("click") << 0;
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// The packages' own language folder is the one in the source tree; an entry is chosen by
// click or, once Tab reached it, by key.
void TestSoftOptions::germanShips()
{
    QFETCH(int, key);
    OptionsFixture f;
    f.ws.SystemDir = QStringLiteral(PACKAGING_DIR);
    TFSoftOptions &d = f.open();
    QVERIFY(d.languages().contains(QStringLiteral("German.lng")));
    // Slots count from 1 and list indexes from 0. There are six slots on the first page, so this
    // works as long as German is among the first six languages in that folder.
    const int slot = d.languages().indexOf(QStringLiteral("German.lng")) + 1;
    QCOMPARE(f.labelText(QStringLiteral("L_L%1").arg(slot)), QStringLiteral("German"));
    auto *entry = f.find<QLabel>(QStringLiteral("L_L%1").arg(slot));
    if (key) {
        // The key is sent straight to the label, which would work without focus as well; the
        // policy check is what covers reaching it by Tab.
        QVERIFY(entry->focusPolicy() & Qt::TabFocus);
        QTest::keyClick(entry, Qt::Key(key));
    } else {
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    QCOMPARE(f.questions, QStringList("Do you want to change the Language from English to German?"));
    QCOMPARE(d.windowTitle(), QString::fromUtf8("Software-Optionen"));
    // The words change to German, but the language itself keeps its file name: "German", not
    // "Deutsch".
    QCOMPARE(f.labelText("L_Sel_Lang"), QString::fromUtf8("Gewählte Sprache : German"));
}

void TestSoftOptions::questionAnsweredNo()
{
    OptionsFixture f;
    f.language("Deutsch.lng", "STR0300 = Software-Optionen\n");
    // With "no" the question is still asked once, yet the change handler is not called and texts
    // and language stay as they were.
    f.answer = false;
    TFSoftOptions &d = f.open();
    QTest::mouseClick(f.find<QLabel>("L_L1"), Qt::LeftButton);
    QCOMPARE(f.questions, QStringList("Do you want to change the Language from English to Deutsch?"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Software Options"));
    QCOMPARE(d.languageInUse(), QStringLiteral("English"));
    QCOMPARE(f.languageChanges, 0);
}

void TestSoftOptions::switchThenCancel()
{
    OptionsFixture f;
    // Starts with a UTF-8 byte order mark, which must not spoil the first entry. The paragraph
    // signs around the second text are dropped on reading, and the blank before the closing one
    // survives, giving "Gewählte Sprache: Deutsch".
    f.language(
        "Deutsch.lng",
        "\xEF\xBB\xBFSTR0300 = Software-Optionen\nSTR0304 = \xC2\xB6Gew\xC3\xA4hlte Sprache: \xC2\xB6\n");
    f.language("English.lng", "STR0013 = Options\n");
    // Together with Deutsch and English this makes nine files and therefore two pages, so there is
    // a second page to visit.
    for (int i = 0; i < 7; ++i)
        f.language(QStringLiteral("Z%1.lng").arg(i));
    TFSoftOptions &d = f.open();
    // Going forward and back checks that slot 1 stands for the first language again, and not for
    // the entry it held on page 2.
    f.find<QPushButton>("Btn_Next")->click();
    f.find<QPushButton>("Btn_Prev")->click();
    QTest::mouseClick(f.find<QLabel>("L_L1"), Qt::LeftButton);
    QCOMPARE(f.languageChanges, 1);
    QCOMPARE(d.windowTitle(), QStringLiteral("Software-Optionen"));
    QCOMPARE(f.labelText("L_Sel_Lang"), QString::fromUtf8("Gewählte Sprache: Deutsch"));
    QCOMPARE(f.labelText("L_Page_Lang"), QStringLiteral("Page 1 / 2"));
    // Choosing a language changes the texts at once, but the setting only with OK.
    QCOMPARE(f.ws.Settings.LanguageName, QStringLiteral("English"));

    f.find<QPushButton>("Btn_Cancel")->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(f.ws.Settings.LanguageName, QStringLiteral("English"));
    // Cancel keeps the old setting without putting the old texts back, so the captions stay German
    // for now.
    QCOMPARE(f.texts.text(300), QStringLiteral("Software-Optionen"));

    // Opened again, it shows the remembered language; the next start uses it too.
    d.show();
    QCOMPARE(f.labelText("L_Sel_Lang"), QString::fromUtf8("Gewählte Sprache: English"));
    // Saves the settings and starts up a second workspace from the same folder. English.lng has no
    // line for text 300, so the expected caption there is the built-in one.
    QVERIFY(Save_Setting(f.ws).ok);
    Workspace next;
    TextTable nextTexts;
    startUp(next, nextTexts, f.tmp.path());
    QCOMPARE(next.Settings.LanguageName, QStringLiteral("English"));
    QCOMPARE(nextTexts.text(300), QStringLiteral("Software Options"));
}

void TestSoftOptions::switchThenOk()
{
    OptionsFixture f;
    f.language("Deutsch.lng", "STR0300 = Software-Optionen\n");
    TFSoftOptions &d = f.open();
    // Deutsch is the only file, so it sits in slot 1; the fixture answers the question with yes by
    // default.
    QTest::mouseClick(f.find<QLabel>("L_L1"), Qt::LeftButton);
    f.find<QPushButton>("Btn_OK")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(f.ws.Settings.LanguageName, QStringLiteral("Deutsch"));
}

void TestSoftOptions::emptyLanguageFolder()
{
    OptionsFixture f;
    f.picture("DefaultFlag.bmp", Qt::blue);
    // Leaves a text that the switch to English has to replace; without it the last check would
    // pass even if no texts were reloaded.
    f.texts.applyLanguageText(QStringLiteral("STR0300 = stale\n"));
    // Names a language with no file. The dialog must still open, and the question names it as the
    // current language.
    f.ws.Settings.LanguageName = QStringLiteral("Gone");
    f.open();
    QCOMPARE(f.labelText("L_Page_Lang"), QStringLiteral("Page 1 / 1"));
    QVERIFY(!f.shown("Btn_Next"));
    // With no language file at all the list still offers one entry, the built-in English, and it
    // takes the default picture.
    QCOMPARE(f.labelText("L_L1"), QStringLiteral("English"));
    QVERIFY(f.shown("I_L1"));
    QVERIFY(!f.shown("L_L2"));
    // Clicks the picture where other tests click the name; both choose the entry.
    QTest::mouseClick(f.find<QLabel>("I_L1"), Qt::LeftButton);
    QCOMPARE(f.questions, QStringList("Do you want to change the Language from Gone to English?"));
    QCOMPARE(f.dialog->languageInUse(), QStringLiteral("English"));
    QCOMPARE(f.texts.text(300), QStringLiteral("Software Options"));
}

void TestSoftOptions::checkBoxes_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("checkEnabled");
    // The update box follows the internet box alone, and the check button needs both: with only
    // "update" stored, the box is ticked but disabled and the button is disabled too.
    QTest::newRow("both off") << false << false << false << false;
    QTest::newRow("update only") << false << true << false << false;
    QTest::newRow("internet only") << true << false << true << false;
    QTest::newRow("both on") << true << true << true << true;
}

void TestSoftOptions::checkBoxes()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, checkEnabled);
    OptionsFixture f;
    f.ws.Settings.EnableInternet = internet;
    f.ws.Settings.EnableUpdate = update;
    f.ws.Settings.DoubleClickAutoSize = true;
    TFSoftOptions &d = f.open();
    // The timer is armed from the stored internet flags.
    QList<bool> armedWith;
    // Reads the settings at the moment of the call. The list compared at the end therefore proves
    // two things: the timer is armed once, and only after OK has stored the new flags.
    d.setArmVersionTimer([&] { armedWith << (f.ws.Settings.EnableInternet && f.ws.Settings.EnableUpdate); });
    auto *con = f.find<QCheckBox>("CB_En_Con");
    auto *upd = f.find<QCheckBox>("CB_Update");
    QCOMPARE(con->isChecked(), internet);
    QCOMPARE(upd->isChecked(), update);
    QCOMPARE(upd->isEnabled(), updateEnabled);
    QCOMPARE(f.find<QPushButton>("Btn_Check_Update")->isEnabled(), checkEnabled);
    QVERIFY(f.find<QCheckBox>("CB_DoubleClick_Auto_Size")->isChecked());
    QVERIFY(!f.find<QCheckBox>("CB_Soft_Set_Jump_Table")->isChecked());

    // Toggling the internet box flips the rules; OK stores the boxes as they
    // stand, the update box also while it is disabled.
    con->click();
    // The click has inverted the internet box, so the expected values use !internet: in the row
    // "update only" the update box and the check button both become enabled.
    QCOMPARE(upd->isEnabled(), !internet);
    QCOMPARE(f.find<QPushButton>("Btn_Check_Update")->isEnabled(), !internet && update);
    f.find<QCheckBox>("CB_Soft_Set_Jump_Table")->click();
    auto *days = f.find<QSpinBox>("E_Expiring_Days");
    QCOMPARE(days->value(), 30);
    // Selecting the old value first makes the typed digits replace it; otherwise "45" would be
    // added to the 30 already there.
    days->setFocus();
    days->selectAll();
    QTest::keyClicks(days, "45");
    f.find<QPushButton>("Btn_OK")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(f.ws.Settings.EnableInternet, !internet);
    QCOMPARE(f.ws.Settings.EnableUpdate, update);
    QVERIFY(f.ws.Settings.EnableJumpFieldTables);
    QVERIFY(f.ws.Settings.DoubleClickAutoSize);
    QCOMPARE(f.ws.Settings.ExpiringDays, 45);
    QCOMPARE(armedWith, QList<bool>({!internet && update}));
}

void TestSoftOptions::manualCheck_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<bool>("opens");
    // The two rows depend on the version this build reports, 1.003: an equal number gives no
    // update, one step higher does. They have to move along when that version is raised.
    QTest::newRow("newer") << QByteArray("VER. 1.004") << "New Version Available. Click Here for more Details"
                           << true;
    QTest::newRow("same") << QByteArray("VER. 1.003") << "No Update Available" << false;
}

void TestSoftOptions::manualCheck()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, shownText);
    QFETCH(bool, opens);
    // Declared first so that it is in place before the link is clicked and no real browser opens.
    UrlCatcher browser;
    VersionServerStub server;
    server.setAnswer("200 OK", body);
    OptionsFixture f;
    f.ws.Settings.EnableInternet = true;
    f.ws.Settings.EnableUpdate = true;
    TFSoftOptions &d = f.open();
    d.setVersionServer(server.address());
    QVERIFY(!f.shown("LL_Check_Update"));
    // click() returns only after the query has ended, so the request and the shown answer can be
    // checked right away.
    f.find<QPushButton>("Btn_Check_Update")->click();
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(f.shown("LL_Check_Update"));
    QCOMPARE(f.labelText("LL_Check_Update"), shownText);
    // The same label shows both results, but only the one announcing a new version carries a link
    // to open.
    QTest::mouseClick(f.find<QLabel>("LL_Check_Update"), Qt::LeftButton);
    QCOMPARE(browser.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(browser.opened.first(), QUrl(downloadPageUrl(server.address())));
    // Showing the dialog again clears the old answer, so the user does not read a result from an
    // earlier visit.
    d.hide();
    d.show();
    QVERIFY(!f.shown("LL_Check_Update"));
}

// During the query: busy cursor, the previous answer gone, clicks dropped.
void TestSoftOptions::queryTakesNoInput()
{
    VersionServerStub server;
    // The first query gets a real answer, so there is something on the label that the second one
    // has to clear.
    server.setAnswer("200 OK", "VER. 9.000");
    OptionsFixture f;
    f.ws.Settings.EnableInternet = true;
    f.ws.Settings.EnableUpdate = true;
    TFSoftOptions &d = f.open();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // A time-out of 400 ms is long enough for the look at 150 ms to fall within the query, and
    // short enough to end the silent one soon.
    d.setVersionServer(server.address(400));
    auto *check = f.find<QPushButton>("Btn_Check_Update");
    check->click();
    QVERIFY(f.shown("LL_Check_Update"));

    server.mode = VersionServerStub::Mode::Silent;
    bool cleared = false;
    bool busy = false;
    // Set up before the second click, because that click does not return until the time-out. The
    // timer fires meanwhile, and what it sees is kept in the two flags for checking afterwards.
    QTimer::singleShot(150, [&] {
        cleared = !f.shown("LL_Check_Update") && f.labelText("LL_Check_Update").isEmpty();
        busy = !d.isEnabled() && QApplication::overrideCursor()
               && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // Tries three ways to disturb the query: Cancel, a second check and closing the window.
        // The checks after the query show that none of them had any effect.
        QTest::mouseClick(f.find<QPushButton>("Btn_Cancel"), Qt::LeftButton);
        QTest::mouseClick(check, Qt::LeftButton);
        d.close();
    });
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(cleared);
    QVERIFY(busy);
    // One request from the first click and one from the second; a third would mean that the click
    // made during the query had been kept and carried out later.
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(d.isVisible());
    QVERIFY(d.isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // A query that runs into its time-out reads like one without news, not like an error.
    QCOMPARE(f.labelText("LL_Check_Update"), QStringLiteral("No Update Available"));
}

void TestSoftOptions::timerArming_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::newRow("both off") << false << false;
    QTest::newRow("internet only") << true << false;
    QTest::newRow("update only") << false << true;
    QTest::newRow("both on") << true << true;
}

void TestSoftOptions::timerArming()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    AppSettings settings;
    TextTable texts;
    texts.Build_Default_Texts();
    QTimer timer;
    LinkLabel link;
    VersionTimer check(timer, link, settings, texts);
    QVERIFY(!timer.isActive());
    // Creating a VersionTimer on an idle timer sets the interval to one minute but does not start
    // it; starting is left to arm().
    QCOMPARE(timer.interval(), 60000);
    settings.EnableInternet = internet;
    settings.EnableUpdate = update;
    check.arm();
    QCOMPARE(timer.isActive(), internet && update);
    QCOMPARE(timer.interval(), 60000);
    // arm() also works the other way: called after a flag was switched off, it stops a running
    // timer. In the rows where the timer never ran it simply stays stopped.
    settings.EnableInternet = false;
    check.arm();
    QVERIFY(!timer.isActive());

    // Set up after the window armed its timer, it leaves the timer running.
    QTimer armed;
    // 1234 is neither of the usual intervals, so a constructor that set its own value on a running
    // timer would be noticed.
    armed.start(1234);
    VersionTimer late(armed, link, settings, texts);
    QVERIFY(armed.isActive());
    QCOMPARE(armed.interval(), 1234);
}

void TestSoftOptions::timerTicks()
{
    VersionServerStub server;
    server.setAnswer("200 OK", "VER. 1.004");
    AppSettings settings;
    settings.EnableInternet = settings.EnableUpdate = true;
    TextTable texts;
    texts.Build_Default_Texts();
    QTimer timer;
    LinkLabel link;
    link.hide();
    VersionTimer check(timer, link, settings, texts);
    check.setVersionServer(server.address());
    // Shortens both waits, the one before the first check to 20 ms and the one between later
    // checks to 150 ms. It comes before arm(), which takes up the first value.
    check.setIntervals(20, 150);
    check.arm();
    QCOMPARE(timer.interval(), 20);
    // Lets events run until the request arrives, since a timer cannot fire while the test holds
    // the thread.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 2000);
    QCOMPARE(timer.interval(), 150);
    QVERIFY(timer.isActive());
    QVERIFY(!link.isHidden());
    QCOMPARE(link.text(), QStringLiteral("New Version Available. Click Here for more Details"));
    QCOMPARE(link.link(), downloadPageUrl(server.address()));

    // The next check, two "hours" later, hides the link again; the interval stays.
    server.setAnswer("200 OK", "VER. 0.000");
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 2000);
    QVERIFY(link.isHidden());
    // Arming after a stop must go on with the longer interval, as the first check is already done;
    // falling back to 20 would repeat the short first wait.
    timer.stop();
    check.arm();
    QCOMPARE(timer.interval(), 150);
}

QTEST_MAIN(TestSoftOptions)
#include "tst_soft_options.moc"

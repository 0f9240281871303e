/*
 * Drives the History window and an editor's OK button through their widgets, then checks the
 * repository, the files and the messages shown. Widgets are found by object name. Questions and
 * prompts are answered by code set up before the click, because a modal window would otherwise
 * hold the test. The recorder, the author and the setting that asks for a reason are shared by the
 * process, so each test must start from known values and put back what it changes.
 */
#include "CliFixture.h"
#include "UiTestSupport.h"

#include "core/Configuration.h"
#include "history/History.h"
#include "history/HistoryRecorder.h"
#include "ui/UHistory.h"
#include "ui/UIEC61850_Variables.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

// The History window driven as a user does: keys, clicks, the question answered.
class TestUiHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowOpensIt();
    void restoreWithReason_data();
    void restoreWithReason();
    void restoreRefusesFilesChangedSinceShown();
    void damagedRepositoryIsShown();
    void okAsksForTheReason_data();
    void okAsksForTheReason();
    void okSaysOnceThatHistoryIsOff();
};

namespace {

const QString kPlant = QStringLiteral("Plant");

// Plant with three saved versions of its server address.
struct Saved : PlantWorld
{
    // Each save makes one commit. Plant has no files here that would first be kept as found, so
    // the log holds three entries, newest first: 22, 21, 20.
    Saved()
    {
        Result<Configuration> c = loadConfiguration(ws);
        for (const char *ip : {"20", "21", "22"}) {
            ParGenData p = c.value.parGen;
            p.IEC61850_Server_IP1 = QString::fromLatin1(ip);
            if (!saveParGen(c.value, p).ok)
                qFatal("save failed");
        }
    }
    // Opens the repository without checking the result, which relies on the constructor having
    // saved first.
    QList<HistoryCommit> log() const
    {
        return HistoryRepository::open(HistoryRepository::pathFor(dir.path()), false)
            .value->log(kPlant)
            .value;
    }
    QByteArray parGen() const { return dir.read("PROJECTS/Plant/ParGen.xml"); }
};

// Gives null when no child has both this type and this object name, so a renamed widget ends the
// test that uses it.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

} // namespace

void TestUiHistory::init()
{
    // Replaces the one recorder's state: each test has its own folder, and a repository opened or
    // a problem noted by an earlier test must not carry over.
    installHistoryRecorder() = HistoryRecorder();
    setChangeAuthor(QStringLiteral("Ada Tester"));
}

// Lets the optional text be the type of a test data column.
Q_DECLARE_METATYPE(std::optional<QString>)

void TestUiHistory::cleanup()
{
    setChangeRecorder(nullptr);
    setChangeAuthor(QString());
}

void TestUiHistory::mainWindowOpensIt()
{
    MainFixture f;
    Init_Workspace(f.ws, f.dir.path());
    f.texts.Build_Default_Texts();
    writeConfiguration(f.dir, kPlant, {parGenXml({{"IEC61850_Server_IP1", "10"}}), {}, {}});
    Activate_Configuration(f.ws, kPlant);
    f.start();
    // Stays -1 if the window never opens, which fails the count below.
    int listed = -1;
    QString problem;
    // Registered before the click, since the click returns only once the modal window is closed.
    // The values are copied out here because the window is not available afterwards, and a check
    // inside the lambda would only leave the lambda.
    onNextModal([&](QWidget *w) {
        listed = child<QTreeWidget>(w, "LV_Commits")->topLevelItemCount();
        problem = child<QLabel>(w, "L_Problem")->isVisible() ? QStringLiteral("shown") : QString();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(f.find<QPushButton>("Btn_History"), Qt::LeftButton);
    QCOMPARE(listed, 0); // nothing changed through the tool yet
    QCOMPARE(problem, QString());
}

void TestUiHistory::restoreWithReason_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("restored") << true;
    QTest::newRow("answered no") << false;
}

void TestUiHistory::restoreWithReason()
{
    QFETCH(bool, yes);
    Saved w;
    const QList<HistoryCommit> before = w.log();
    QCOMPARE(before.size(), 3);
    const QByteArray current = w.parGen();
    MessageLog messages;
    // Set before the click on Restore, which asks for confirmation; with no, neither a commit nor
    // a file may change.
    messages.answer = yes;
    TFHistory window(w.ctx);
    showActive(&window);
    auto *list = child<QTreeWidget>(&window, "LV_Commits");
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("Ada Tester"));
    auto *restore = child<QPushButton>(&window, "Btn_Restore");
    QVERIFY(!restore->isEnabled()); // the newest is what the files hold
    // Moves from the newest commit to the one below it, which saved 21. Its text shows that
    // commit's own change, from 20 to 21, not the difference from the current files.
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(child<QPlainTextEdit>(&window, "M_Change")->toPlainText().contains("\"20\" → \"21\""));
    QTest::keyClicks(child<QLineEdit>(&window, "E_Reason"), "wrong subnet");
    QTest::mouseClick(restore, Qt::LeftButton);

    const QList<HistoryCommit> after = w.log();
    if (!yes) {
        QCOMPARE(after.size(), before.size());
        QCOMPARE(w.parGen(), current);
        return;
    }
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(after.first().reason, QStringLiteral("wrong subnet"));
    QVERIFY(after.first().message.startsWith("restored as it was at " + before.at(1).rev));
    QVERIFY(w.parGen().contains(">21<"));
    // The last message, because the confirmation question is logged before it.
    QCOMPARE(messages.texts().last(), QString("Plant was restored as it was at %1.").arg(before.at(1).rev));
    // Shown again: the restore is the newest, and the field is empty for the next.
    QCOMPARE(list->topLevelItemCount(), 4);
    QVERIFY(child<QLineEdit>(&window, "E_Reason")->text().isEmpty());
}

void TestUiHistory::restoreRefusesFilesChangedSinceShown()
{
    Saved w;
    MessageLog messages;
    TFHistory window(w.ctx);
    showActive(&window);
    const QByteArray other = parGenXml({{"IEC61850_Server_IP1", "99"}});
    // Must come after the window is shown: the window then still holds the older state, and the
    // restore has to notice the difference.
    w.dir.write("PROJECTS/Plant/ParGen.xml", other);
    auto *list = child<QTreeWidget>(&window, "LV_Commits");
    // Goes to the oldest commit. The newest could not be used, as Restore is disabled on it.
    QTest::keyClick(list, Qt::Key_End);
    QTest::mouseClick(child<QPushButton>(&window, "Btn_Restore"), Qt::LeftButton);
    QCOMPARE(w.parGen(), other);
    QCOMPARE(messages.shown.last().first, Messages::Kind::Error);
    QVERIFY2(messages.texts().last().contains("changed by another program"),
             qPrintable(messages.texts().last()));
}

void TestUiHistory::damagedRepositoryIsShown()
{
    Saved w;
    // The saves have already succeeded, so there are commits to list; with the branch unreadable,
    // the window must show the problem and an empty list instead.
    w.dir.write("HISTORY.git/refs/heads/configurations", "garbage\n");
    TFHistory window(w.ctx);
    showActive(&window);
    auto *problem = child<QLabel>(&window, "L_Problem");
    QVERIFY(problem->isVisible());
    QVERIFY2(problem->text().startsWith("History is off: "), qPrintable(problem->text()));
    QCOMPARE(child<QTreeWidget>(&window, "LV_Commits")->topLevelItemCount(), 0);
    QVERIFY(!child<QPushButton>(&window, "Btn_Restore")->isEnabled());
}

void TestUiHistory::okAsksForTheReason_data()
{
    QTest::addColumn<bool>("asked");
    // No value stands for Cancel, which differs from an empty reason.
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::newRow("a reason") << true << std::optional<QString>("new feeder");
    QTest::newRow("cancelled") << true << std::optional<QString>();
    // The text is given although no prompt is expected, so a prompt shown by mistake would leave
    // its mark in the commit.
    QTest::newRow("not asked") << false << std::optional<QString>("never seen");
}

// With the setting, an editor's OK asks why before it saves; Cancel keeps the editor open.
void TestUiHistory::okAsksForTheReason()
{
    QFETCH(bool, asked);
    QFETCH(std::optional<QString>, typed);
    PlantWorld w;
    setReasonAsked(asked);
    QStringList prompts;
    Messages::setTextResponder([&](const QString &prompt) {
        prompts << prompt;
        return typed;
    });
    TFIEC61850_Variables editor(w.ctx);
    showActive(&editor);
    QTest::mouseClick(child<QPushButton>(&editor, "Btn_OK"), Qt::LeftButton);
    // The responder refers to local variables, so it is removed before they go. The setting is
    // switched back before the checks too, because a failing check returns at once.
    Messages::setTextResponder(nullptr);
    setReasonAsked(false);
    QCOMPARE(prompts, asked ? QStringList{"Reason for this change (optional):"} : QStringList());
    // True when nothing was asked or when the prompt gave a value, even an empty one. Only the
    // cancelled row gives false: the editor stays open and no file appears.
    const bool saved = !asked || typed;
    QCOMPARE(editor.isVisible(), !saved);
    QCOMPARE(QFileInfo::exists(w.dir.filePath("PROJECTS/Plant/IEC61850_Variables.xml")), saved);
    if (saved) {
        const auto log =
            HistoryRepository::open(HistoryRepository::pathFor(w.dir.path()), false).value->log(kPlant);
        QCOMPARE(log.value.size(), 1);
        QCOMPARE(log.value.first().reason, asked ? *typed : QString());
    }
    QCOMPARE(changeReason(), QString()); // never left for the next change
}

void TestUiHistory::okSaysOnceThatHistoryIsOff()
{
    PlantWorld w;
    w.dir.write("HISTORY.git", "not a repository");
    MessageLog messages;
    // Each round uses a new editor, so it is not the editor that remembers the warning. Both saves
    // must close it, but only the first may show the message.
    for (int save = 0; save < 2; ++save) {
        TFIEC61850_Variables editor(w.ctx);
        showActive(&editor);
        QTest::mouseClick(child<QPushButton>(&editor, "Btn_OK"), Qt::LeftButton);
        QVERIFY(!editor.isVisible());
    }
    QVERIFY(QFileInfo::exists(w.dir.filePath("PROJECTS/Plant/IEC61850_Variables.xml")));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().first, Messages::Kind::Warning);
    QVERIFY2(messages.texts().first().startsWith("History is off: "), qPrintable(messages.texts().first()));
}

void TestUiHistory::initTestCase()
{
    if (!HistoryRepository::inThisBuild())
        QSKIP("this build keeps no history");
}

// Provides the full GUI application that widgets need.
QTEST_MAIN(TestUiHistory)
#include "tst_ui_history.moc"

#include "PseudoLanguage.h"
#include "TextFit.h"
#include "UiTestSupport.h"

#include "ui/UAbout.h"
#include "ui/UBoot.h"
#include "ui/UDiagnostics.h"
#include "ui/UHistory.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UInventory.h"
#include "ui/UNew_Project.h"
#include "ui/UOpenConf.h"
#include "ui/UParGen.h"
#include "ui/USoftOptions.h"
#include "ui/UTLS_Server_Known_Cert.h"

#include <QAbstractItemView>
#include <QtTest>

// The windows in a language 30 % longer than English: every text either fits
// its place or is cut with "…" and shown whole as the hint, and the report
// windows grow with the user's resizing.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void pseudoLanguageMarksEveryText();
    void textsFitOrAreCut_data();
    void textsFitOrAreCut();
    void reportWindowsGrow_data();
    void reportWindowsGrow();
};

namespace {

using MakeWindow = std::function<QWidget *(MainFixture &)>;

QWidget *mainWindow(MainFixture &f)
{
    return f.window.get();
}

QWidget *diagnosticsWindow(MainFixture &f)
{
    return new TFDiagnostics(
        f.ctx, nullptr, [] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); }, f.window.get());
}

QWidget *historyWindow(MainFixture &f)
{
    return new TFHistory(f.ctx, f.window.get());
}

QWidget *openWindow(MainFixture &f)
{
    return new TFOpenConf(f.ctx, f.window.get());
}

// A dialog the main window makes, with its configuration open.
MakeWindow dialog(QWidget *(*get)(TFKestroneFirmWare &))
{
    return [get](MainFixture &f) { return get(*f.window); };
}

// The main window with configuration "Plant" (or none) open, in the pseudo language.
void start(MainFixture &f, bool open)
{
    f.dir.makeConfiguration(QStringLiteral("Plant"));
    f.dir.makeConfiguration(QStringLiteral("Other"));
    f.start();
    loadPseudoLanguage(f.texts);
    if (open)
        Activate_Configuration(f.ws, QStringLiteral("Plant"));
    f.window->Change_Language();
}

// The window made by make over the main window, shown.
QWidget *shown(MainFixture &f, const MakeWindow &make, bool open)
{
    start(f, open);
    QWidget *window = make(f);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("%s is not shown", qPrintable(window->objectName()));
    return window;
}

} // namespace

Q_DECLARE_METATYPE(MakeWindow)

void TestLayout::pseudoLanguageMarksEveryText()
{
    TextTable english;
    english.Build_Default_Texts();
    TextTable pseudo;
    loadPseudoLanguage(pseudo);
    for (int i : {0, 9, 1202, 1306}) {
        QCOMPARE(pseudo.text(i), pseudoText(english.text(i)));
        QVERIFY(pseudo.text(i).size() >= english.text(i).size() * 13 / 10);
    }
    // The trailing blank of a text stays inside the markers; unused indices stay blank.
    QVERIFY(pseudo.text(9).contains(QStringLiteral("Opened ~")));
    QCOMPARE(pseudo.text(TextTable::Size - 1), english.text(TextTable::Size - 1));
}

void TestLayout::textsFitOrAreCut_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<bool>("open");
    QTest::newRow("main, none open") << MakeWindow(mainWindow) << false;
    QTest::newRow("main, open") << MakeWindow(mainWindow) << true;
    QTest::newRow("fleet") << MakeWindow(fleetWindowWithRow) << true;
    QTest::newRow("diagnostics") << MakeWindow(diagnosticsWindow) << true;
    QTest::newRow("compare") << MakeWindow(plantOtherComparison) << true;
    QTest::newRow("open") << MakeWindow(openWindow) << true;
    QTest::newRow("history") << MakeWindow(historyWindow) << true;
    QTest::newRow("new") << dialog([](TFKestroneFirmWare &w) -> QWidget * { return w.newProjectDialog(); })
                         << true;
    QTest::newRow("form") << dialog([](TFKestroneFirmWare &w) -> QWidget * { return w.parGenDialog(); })
                          << true;
    QTest::newRow("variables") << dialog([](TFKestroneFirmWare &w) -> QWidget * {
        return w.variablesDialog();
    }) << true;
    QTest::newRow("certificates") << dialog([](TFKestroneFirmWare &w) -> QWidget * {
        return w.knownCertDialog();
    }) << true;
    QTest::newRow("update") << dialog([](TFKestroneFirmWare &w) -> QWidget * { return w.bootDialog(); })
                            << true;
    QTest::newRow("options") << dialog([](TFKestroneFirmWare &w) -> QWidget * {
        return w.softOptionsDialog();
    }) << true;
    QTest::newRow("inventory") << dialog([](TFKestroneFirmWare &w) -> QWidget * {
        return w.inventoryDialog();
    }) << true;
    QTest::newRow("about") << dialog([](TFKestroneFirmWare &w) -> QWidget * { return w.aboutDialog(); })
                           << true;
}

void TestLayout::textsFitOrAreCut()
{
    QFETCH(MakeWindow, make);
    QFETCH(bool, open);
    MainFixture f;
    QWidget *window = shown(f, make, open);
    const QStringList unfit = unfitTexts(window);
    QVERIFY2(unfit.isEmpty(), qPrintable(unfit.join(u'\n')));
    window->hide();
}

void TestLayout::reportWindowsGrow_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<QString>("list");
    QTest::newRow("fleet") << MakeWindow(fleetWindowWithRow) << QStringLiteral("ASG_Fleet");
    QTest::newRow("diagnostics") << MakeWindow(diagnosticsWindow) << QStringLiteral("LV_Findings");
    QTest::newRow("compare") << MakeWindow(plantOtherComparison) << QStringLiteral("LV_Differences");
    QTest::newRow("history") << MakeWindow(historyWindow) << QStringLiteral("LV_Commits");
}

void TestLayout::reportWindowsGrow()
{
    QFETCH(MakeWindow, make);
    QFETCH(QString, list);
    MainFixture f;
    QWidget *window = shown(f, make, true);
    auto *view = window->findChild<QAbstractItemView *>(list);
    auto *close = window->findChild<QWidget *>(QStringLiteral("Btn_Close"));
    const QSize before = view->size();
    const QPoint closeBefore = close->mapTo(window, QPoint());
    const QSize grown(100, 120);
    window->resize(window->size() + grown);
    QTRY_COMPARE(view->size(), before + grown);
    // The buttons stay in the band along the bottom; the right-hand one keeps its corner.
    const QPoint closeAfter = close->mapTo(window, QPoint());
    QCOMPARE(closeAfter.y(), closeBefore.y() + grown.height());
    QVERIFY(closeAfter.x() == closeBefore.x() || closeAfter.x() == closeBefore.x() + grown.width());
    const QStringList unfit = unfitTexts(window);
    QVERIFY2(unfit.isEmpty(), qPrintable(unfit.join(u'\n')));
    // The next showing has the size the user gave it.
    window->hide();
    window->show();
    QTRY_COMPARE(view->size(), before + grown);
    // Never smaller than its default.
    window->resize(window->size() - grown - grown);
    QTRY_COMPARE(view->size(), before);
    window->hide();
}

// The windows are looked at on a screen of 1024 x 768, the smallest they are made for.
int main(int argc, char **argv)
{
    // Below the working folder, named relative to it: the platform's arguments are split at
    // colons, so a drive letter (C:/...) would cut the path.
    QTemporaryDir dir(QStringLiteral("tst_layout-XXXXXX"));
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = QDir::current().relativeFilePath(dir.filePath(QStringLiteral("screen.json")));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                          R"( "logicalDpi": 96}]})")
                   < 0)
            qFatal("cannot write %s", qPrintable(config));
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768)
        && qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qFatal("the screen is not 1024 x 768");
    TestLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_layout.moc"

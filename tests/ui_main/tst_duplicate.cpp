/*
 * Duplicates a configuration through the open dialog and checks both the copy and the refusals.
 * The open configuration is deliberately a different one from the source, which shows that
 * duplicating neither opens the copy nor switches to the source. Two nested modal callbacks drive
 * the dialogs, each registered before the click that opens its dialog, and the results they
 * collect are compared once that click has returned.
 */
#include "UiTestSupport.h"

#include "ui/UOpenConf.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

class TestDuplicate : public QObject
{
    Q_OBJECT

private slots:
    void duplicateFromTheOpenDialog_data();
    void duplicateFromTheOpenDialog();
};

void TestDuplicate::duplicateFromTheOpenDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message"); // -1: copied
    QTest::newRow("copied") << QStringLiteral("Plant copy 2") << -1;
    // The numbers from here on are text numbers. The message shown must equal that text in the
    // loaded language.
    QTest::newRow("empty name") << QString() << 107;
    QTest::newRow("folder exists") << QStringLiteral("Other") << 106;
    QTest::newRow("separator") << QStringLiteral("a/b") << 105;
}

void TestDuplicate::duplicateFromTheOpenDialog()
{
    QFETCH(QString, name);
    QFETCH(int, message);
    MainFixture f;
    const QString plant = f.dir.makeConfiguration(QStringLiteral("Plant"));
    f.dir.makeConfiguration(QStringLiteral("Other"));
    // The line ending and the sparse content matter: the copy is compared byte for byte, so a copy
    // that parsed and saved the file again would be noticed.
    f.dir.write("PROJECTS/Plant/ParGen.xml", "<Par_Gen><NTP_Poll_Time>60</NTP_Poll_Time></Par_Gen>\r\n");
    f.dir.write("PROJECTS/Plant/IEC61850_Variables.xml",
                "<IEC61850_Variables><row Enable=\"Y\" Name=\"a\"/></IEC61850_Variables>");
    // Gives the source an image, so the later checks can tell a new empty bin folder from a copied
    // one.
    f.dir.write("PROJECTS/Plant/bin/bank1.bin", QByteArray(2048, 'x'));
    f.dir.write("Kestron.xml",
                "<Conf_Settings><lastproj><projectname>Other</projectname></lastproj></Conf_Settings>");
    f.start();
    MessageLog log;
    QString chosen;
    QString title;
    onNextModal([&](QWidget *open) {
        auto *list = open->findChild<QListWidget *>("ListBox1");
        list->setCurrentItem(list->findItems("Plant", Qt::MatchExactly).first());
        onNextModal([&](QWidget *dialog) {
            QVERIFY(dialog);
            title = dialog->windowTitle();
            auto *edit = dialog->findChild<QLineEdit *>("E_New_Proj");
            QCOMPARE(dialog->focusWidget(), edit);
            // For the empty-name row this types nothing, and Return submits the field as it was
            // when the dialog opened.
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(open->findChild<QPushButton *>("Btn_Duplicate"), Qt::LeftButton);
        // Read after the click has returned, when the name dialog is done. The list should then
        // stand on the new copy, or still on Plant if the name was refused.
        chosen = list->currentItem()->text();
    });
    f.click("Btn_Open");
    QCOMPARE(title, f.texts.text(1350));
    // Whatever happened, the open configuration is still the one that was open.
    QCOMPARE(f.ws.ProjectName, QStringLiteral("Other"));
    const QString copy = QDir(f.ws.ProjectsDir).filePath(name);
    // A refusal must give exactly one message and leave the selection alone. The file checks below
    // apply to a successful copy only.
    if (message >= 0) {
        QCOMPARE(log.texts(), QStringList{f.texts.text(message)});
        QCOMPARE(chosen, QStringLiteral("Plant"));
        return;
    }
    QVERIFY(log.shown.isEmpty());
    QCOMPARE(chosen, name);
    for (const char *file : {"ParGen.xml", "IEC61850_Variables.xml"})
        QCOMPARE(f.dir.read("PROJECTS/" + name + "/" + file),
                 f.dir.read(QStringLiteral("PROJECTS/Plant/") + file));
    QVERIFY(QFileInfo(copy + "/bin").isDir());
    QVERIFY(!QFile::exists(copy + "/bin/bank1.bin"));
    // The image must still be in the source, which rules out a duplicate made by moving files.
    QVERIFY(QFile::exists(plant + "/bin/bank1.bin"));
}

QTEST_MAIN(TestDuplicate)
#include "tst_duplicate.moc"

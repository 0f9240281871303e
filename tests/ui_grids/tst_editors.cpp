#include "TestSupport.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/EditorGrid.h"
#include "ui/Messages.h"
#include "ui/RowClipboard.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UTLS_Server_Known_Cert.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Both editors over a temporary tool folder with one open configuration.
struct Fixture
{
    TempWorkspace dir;
    Workspace ws;
    TextTable texts;
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
    QStringList shown;
    bool answer = true;

    Fixture()
    {
        Init_Workspace(ws, dir.path());
        texts.Build_Default_Texts();
        dir.makeConfiguration(QStringLiteral("Plant"));
        Activate_Configuration(ws, QStringLiteral("Plant"));
        Messages::setResponder([this](Messages::Kind, const QString &text) {
            shown << text;
            return answer;
        });
    }
    ~Fixture() { Messages::setResponder(nullptr); }

    QByteArray bytes(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void click(QDialog &dialog, const char *button)
{
    auto *b = dialog.findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b);
    b->click();
}

void reshow(QDialog &dialog)
{
    dialog.hide();
    dialog.show();
}

// Sets the cells of a row from column 1 on.
void setCells(EditorGrid &grid, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        grid.setCells(c + 1, row, cells[c]);
}

QStringList rowCells(const EditorGrid &grid, int row)
{
    QStringList cells;
    for (int c = 1; c < grid.realColumnCount(); ++c)
        cells << grid.cells(c, row);
    return cells;
}

const QStringList kTemp{"Y", "Temp", "Float", "4", "N", "10", "", "None", "1,5", "N", "Y", "boiler"};

} // namespace

class TstEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<QDialog> makeEditor(Fixture &f, bool tls)
    {
        if (tls)
            return std::make_unique<TFTLS_Server_Known_Cert>(f.ctx);
        return std::make_unique<TFIEC61850_Variables>(f.ctx);
    }
    QString fileOf(const Fixture &f, bool tls) { return tls ? f.ws.TLSKnownCertFile : f.ws.IEC61850VariablesFile; }
    EditorGrid *gridOf(QDialog &d, bool tls)
    {
        return d.findChild<EditorGrid *>(tls ? QStringLiteral("ASG") : QStringLiteral("ACG"));
    }

private slots:
    void variablesOpenEditOkReopen()
    {
        Fixture f;
        TFIEC61850_Variables dlg(f.ctx);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Set Variables Access for IEC61850"));
        QCOMPARE(dlg.size(), QSize(1155, 337));
        dlg.show();
        EditorGrid &grid = *dlg.ACG;
        QCOMPARE(grid.rowCount(), 51);
        QCOMPARE(grid.realColumnCount(), 13);
        QCOMPARE(grid.cells(0, 0), QStringLiteral("N"));
        QCOMPARE(grid.cells(9, 0), QStringLiteral("Molt. Factor"));
        QCOMPARE(grid.onGetHint(0, 3), f.texts.text(924));
        QCOMPARE(grid.cells(0, 50), QStringLiteral("50"));
        for (int r = 1; r <= 50; ++r)
            QCOMPARE(rowCells(grid, r), QStringList({"Y", "", "", "", "", "", "", "", "", "", "", ""}));

        setCells(grid, 1, kTemp);
        setCells(grid, 2, {"N", "Spare", "", "9", "", "5000"}); // disabled rows are not checked
        click(dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());

        dlg.show();
        QCOMPARE(rowCells(grid, 1), kTemp);
        QCOMPARE(rowCells(grid, 2), QStringList({"N", "Spare", "", "9", "", "5000", "", "", "", "", "", ""}));
        QCOMPARE(grid.cells(1, 3), QStringLiteral("Y"));
        QCOMPARE(grid.cells(2, 3), QString());
    }

    void variablesFailingValidationStaysOpen()
    {
        Fixture f;
        TFIEC61850_Variables dlg(f.ctx);
        dlg.show();
        setCells(*dlg.ACG, 1, kTemp);
        setCells(*dlg.ACG, 2, {"Y", "Alarm", "Digital (Bit)", "1", "N", "0", "", "None", "None"});
        click(dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList{QStringLiteral("Error row 2!! Start Bit must be Selected ")});
        QVERIFY(dlg.isVisible());
        QVERIFY(!QFile::exists(f.ws.IEC61850VariablesFile));
        QCOMPARE(dlg.ACG->cells(2, 2), QStringLiteral("Alarm"));
    }

    void certificatesOpenEditOkReopen()
    {
        Fixture f;
        TFTLS_Server_Known_Cert dlg(f.ctx);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Definition the list of Known Certificates"));
        QCOMPARE(dlg.size(), QSize(800, 337));
        dlg.show();
        EditorGrid &grid = *dlg.ASG;
        QCOMPARE(grid.rowCount(), 11);
        QCOMPARE(grid.cells(2, 0), QStringLiteral("Certificate"));
        QCOMPARE(grid.onGetHint(0, 2), f.texts.text(819));
        QCOMPARE(grid.table()->rowHeight(0), 60);
        for (int r = 1; r <= 10; ++r) {
            QVERIFY(grid.hasCheckBox(1, r));
            QVERIFY(grid.checked(1, r));
            QCOMPARE(grid.cells(2, r) + grid.cells(3, r), QString());
        }
        const QString cert = QStringLiteral("-----BEGIN CERTIFICATE-----\r\nMIIB\tx  \n-----END CERTIFICATE-----\r\n");
        grid.setCells(2, 1, cert);
        grid.setCells(3, 1, QStringLiteral("peer A"));
        grid.setChecked(1, 1, false);
        grid.setCells(2, 2, QStringLiteral("second"));
        click(dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        grid.setChecked(1, 1, true);
        dlg.show();
        QVERIFY(!grid.checked(1, 1));
        QCOMPARE(grid.cells(2, 1), cert);
        QCOMPARE(grid.cells(3, 1), QStringLiteral("peer A"));
        QVERIFY(grid.checked(1, 2));
        QCOMPARE(grid.cells(2, 2), QStringLiteral("second"));
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("variables") << false;
        QTest::newRow("certificates") << true;
    }
    void cancelWritesNothing()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        EditorGrid *grid = gridOf(*dlg, tls);
        setCells(*grid, 1, tls ? QStringList{"", "cert"} : kTemp);
        click(*dlg, "Btn_OK");
        const QByteArray saved = f.bytes(fileOf(f, tls));
        QVERIFY(!saved.isEmpty());

        dlg->show();
        grid->setCells(2, 1, QStringLiteral("changed"));
        click(*dlg, "Btn_Cancel");
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(f.bytes(fileOf(f, tls)), saved);
        dlg->show();
        QVERIFY(grid->cells(2, 1) != u"changed");
    }

    void emptyTableWritesNoRows_data() { cancelWritesNothing_data(); }
    void emptyTableWritesNoRows()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        const QByteArray saved = f.bytes(fileOf(f, tls));
        QVERIFY(saved.contains(tls ? "TLS_Server_Known_Cert" : "IEC61850_Variables"));
        QVERIFY(!saved.contains("<row"));
    }

    void brokenFileShowsErrorAndResetTable_data() { cancelWritesNothing_data(); }
    void brokenFileShowsErrorAndResetTable()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        EditorGrid *grid = gridOf(*dlg, tls);
        setCells(*grid, 1, tls ? QStringList{"", "cert"} : kTemp);
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown, QStringList());
        QFile broken(fileOf(f, tls));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("<list><row Name=\"x\"");
        broken.close();

        dlg->show();
        QCOMPARE(f.shown.size(), 1);
        QVERIFY(!f.shown.first().isEmpty());
        QCOMPARE(grid->cells(2, 1), QString());
        QCOMPARE(grid->cells(1, 1), tls ? QString() : QStringLiteral("Y"));
    }

    void unwritableFileKeepsDialogOpen_data() { cancelWritesNothing_data(); }
    void unwritableFileKeepsDialogOpen()
    {
        QFETCH(bool, tls);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        // A folder in place of the file cannot be replaced by a file.
        QVERIFY(QDir().mkpath(fileOf(f, tls)));
        click(*dlg, "Btn_OK");
        QCOMPARE(f.shown.size(), 1);
        QVERIFY(dlg->isVisible());
    }

    // Delete asks with the row number; copy and paste need the same showing.
    void rowButtons_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("question");
        QTest::newRow("variables") << false << "Are you sure to delete the Row number 3";
        QTest::newRow("certificates") << true << "Are you sure to delete the Row number 3";
    }
    void rowButtons()
    {
        QFETCH(bool, tls);
        QFETCH(QString, question);
        Fixture f;
        auto dlg = makeEditor(f, tls);
        dlg->show();
        EditorGrid *grid = gridOf(*dlg, tls);
        for (int r = 1; r <= 4; ++r)
            grid->setCells(2, r, QStringLiteral("r%1").arg(r));

        grid->setCurrent(2, 3);
        f.answer = false;
        click(*dlg, "Btn_DelRow");
        QCOMPARE(f.shown, QStringList{question});
        QCOMPARE(grid->cells(2, 3), QStringLiteral("r3"));
        f.answer = true;
        click(*dlg, "Btn_DelRow");
        QCOMPARE(grid->cells(2, 3), QStringLiteral("r4"));

        click(*dlg, "Btn_InsRow");
        QCOMPARE(grid->cells(2, 3), QString());
        QCOMPARE(grid->cells(2, 4), QStringLiteral("r4"));
        QCOMPARE(tls ? QString::number(grid->checked(1, 3)) : grid->cells(1, 3), tls ? QStringLiteral("1") : QStringLiteral("Y"));

        f.shown.clear();
        grid->setCurrent(2, 1);
        click(*dlg, "Btn_CopyRow");
        grid->setCurrent(2, 3);
        click(*dlg, "Btn_PasteRow");
        QCOMPARE(f.shown, QStringList());
        QCOMPARE(grid->cells(2, 3), QStringLiteral("r1"));

        reshow(*dlg);
        grid->setCurrent(2, 5);
        click(*dlg, "Btn_PasteRow");
        QCOMPARE(f.shown, QStringList{f.texts.text(1102)});
    }
};

QTEST_MAIN(TstEditors)
#include "tst_editors.moc"

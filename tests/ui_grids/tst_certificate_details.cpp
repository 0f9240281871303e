/*
 * Checks that a certificate held as PEM text is shown in readable form: in the details beside the
 * grid of known certificates, in the grid's cells and hints, and in the lines of the parameter
 * form. The test certificates are made once and shared, while each test builds its own PlantWorld
 * and window, so no edits pass from one to the next. Fingerprints are compared with what the
 * openssl command reports, a source outside the tested code. Two further tests measure the
 * window's height and read a cell the way a screen reader does.
 */
#include "CertificateFixture.h"
#include "UiTestSupport.h"

#include "tableeditor/EditorGrid.h"
#include "ui/CertificateDetails.h"
#include "ui/FileDialogs.h"
#include "ui/UParGen.h"
#include "ui/UTLS_Server_Known_Cert.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

namespace {

// The fingerprint as the openssl command prints it.
QString opensslFingerprint(const TestCertificates &certs, const QString &name)
{
    QByteArray out;
    // A failed command gives an empty string, which decodedForPeople rules out before it searches
    // the shown text.
    if (!runOpenssl(certs.path(QString()), {"x509", "-in", name, "-noout", "-fingerprint", "-sha256"}, &out))
        return {};
    // The command prints a label, an equals sign and the digest, so "sha256 Fingerprint=AB:CD"
    // becomes "AB:CD". Trimming drops the line end, which would otherwise spoil the search in the
    // shown text.
    return QString::fromLatin1(out.trimmed()).section(u'=', 1);
}

} // namespace

class TstCertificateDetails : public QObject
{
    Q_OBJECT

    TestCertificates m_certs;

private slots:
    void initTestCase() { MAKE_TEST_CERTIFICATES(m_certs); }

    void decodedForPeople_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("daysLater");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("colour"); // of the validity, none while it is far from its end

        QTest::newRow("valid, signed by the root")
            << "server.pem" << 0
            << QStringList{"Subject: CN=Test Server", "Issuer: CN=Test Root", "Key: RSA, 2048 bits"} << "";
        QTest::newRow("a day left") << "ec-short.pem" << 0
                                    << QStringList{"Subject: CN=Short", "Key: EC, 256 bits",
                                                   "(expires within 30 days)"}
                                    << "#A05A00";
        // The same certificate as in the row above, read three days later: the dialog's clock
        // moves, the file stays as it is.
        QTest::newRow("expired") << "ec-short.pem" << 3 << QStringList{"(expired)"} << "#C00000";
        QTest::newRow("Ed25519") << "ed25519.pem" << 0 << QStringList{"Key: Ed25519, 256 bits"} << "";
        QTest::newRow("not a certificate") << "" << 0 << QStringList{"No certificate that can be read"} << "";
    }
    void decodedForPeople()
    {
        QFETCH(QString, name);
        QFETCH(int, daysLater);
        QFETCH(QStringList, lines);
        QFETCH(QString, colour);
        PlantWorld w;
        TFTLS_Server_Known_Cert dlg(w.ctx);
        // Moving the dialog's clock tests expiry without waiting for it. It is set before the cell
        // is filled, so the details are worked out for the shifted day.
        dlg.L_Details->setClock([daysLater] { return QDateTime::currentDateTimeUtc().addDays(daysLater); });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QString pem = name.isEmpty() ? QStringLiteral("not a certificate") : m_certs.text(name);
        dlg.ASG->setCells(2, 3, pem);
        QTableWidget *table = dlg.ASG->table();
        // The click goes to the cell beside the certificate: the table counts from 0 without the
        // headers, so index (2, 2) is grid column 3, row 3. The details must follow the row, not
        // only the certificate's own cell.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(2, 2)).center());

        const QString shown = dlg.L_Details->text();
        for (const QString &line : lines)
            QVERIFY2(shown.contains(line), qPrintable(shown));
        // A colour may appear only where the data row names one; otherwise a valid certificate
        // painted as a warning would pass.
        QCOMPARE(shown.contains("color:"), !colour.isEmpty());
        if (!colour.isEmpty())
            QVERIFY2(shown.contains(colour), qPrintable(shown));
        if (!name.isEmpty()) {
            const QString fingerprint = opensslFingerprint(m_certs, name);
            QVERIFY(!fingerprint.isEmpty());
            QVERIFY2(shown.contains("SHA-256: " + fingerprint), qPrintable(shown));
        }
        // The whole text beside it, and the grid's hint names the row's certificate.
        QCOMPARE(dlg.M_Pem->toPlainText(), pem);
        QCOMPARE(dlg.ASG->onGetHint(3, 2).isEmpty(), name.isEmpty());
        // The row shows its certificate in a line, a text that is none as it is.
        const QString line = dlg.ASG->onGetDisplay(3, 2);
        QCOMPARE(line.isEmpty(), name.isEmpty());
        QVERIFY2(name.isEmpty() || (line.startsWith("CN=") && line.contains(", valid to ")),
                 qPrintable(line));
    }

    void formBoxesShowTheirCertificates_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("amber");
        // Pasted: loading a server certificate asks for the form's key and root first.
        QTest::newRow("server, pasted") << "E_TLS_Server_Server_Cert"
                                        << "L_TLS_Server_Server_Cert_Details"
                                        << "server.pem"
                                        << "CN=Test Server, valid to " << false;
        QTest::newRow("root") << "Btn_Load_Root_Cert"
                              << "L_TLS_Server_Root_Cert_Details"
                              << "root.pem"
                              << "CN=Test Root, valid to " << false;
        QTest::newRow("root, a day left") << "Btn_Load_Root_Cert"
                                          << "L_TLS_Server_Root_Cert_Details"
                                          << "ec-short.pem"
                                          << "CN=Short, valid to " << true;
    }
    void formBoxesShowTheirCertificates()
    {
        QFETCH(QString, button);
        QFETCH(QString, line);
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QFETCH(bool, amber);
        PlantWorld w;
        MessageLog log;
        FileDialogs::setResponder([&](FileDialogs::Kind, const QString &, const QString &) {
            return QStringList{m_certs.path(file)};
        });
        TFParGen form(w.ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *tls = form.findChild<QCheckBox *>("CB_TLS_Server_Enable");
        // The click lands near the left edge, on the box itself, because the widget can be wider
        // than its box and text.
        if (!tls->isChecked())
            QTest::mouseClick(tls, Qt::LeftButton, {}, QPoint(8, tls->height() / 2));
        auto *label = form.findChild<QLabel *>(line);
        QVERIFY(label->isVisible());
        // Starting empty proves that the text found later comes from this paste or load.
        QCOMPARE(label->text(), QString());
        // The name in the button column belongs either to a text box or to a push button. The
        // typed search returns null for the latter, which then takes its file from the responder
        // above.
        if (auto *box = form.findChild<QPlainTextEdit *>(button)) {
            QApplication::clipboard()->setText(m_certs.text(file));
            QTest::mouseClick(box->viewport(), Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::mouseClick(form.findChild<QPushButton *>(button), Qt::LeftButton);
        }
        FileDialogs::setResponder(nullptr);
        // The label itself only has to start with the first 12 characters, such as "CN=Test Serv",
        // which leaves room for a shortened line; the tool tip must hold the full beginning.
        QVERIFY2(label->text().startsWith(shown.left(12)), qPrintable(label->text()));
        QVERIFY2(label->toolTip().startsWith(shown), qPrintable(label->toolTip()));
        QVERIFY(label->toolTip().contains("SHA-256: " + opensslFingerprint(m_certs, file)));
        QCOMPARE(label->palette().color(QPalette::WindowText) == QColor(0xA0, 0x5A, 0x00), amber);
        QVERIFY(log.shown.isEmpty());
    }

    void eightRowsInSightOnASmallScreen()
    {
        PlantWorld w;
        TFTLS_Server_Known_Cert dlg(w.ctx);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY2(dlg.frameGeometry().height() <= 768 - 40,
                 qPrintable(QString::number(dlg.frameGeometry().height())));
        QTableWidget *table = dlg.ASG->table();
        // Integer division counts whole rows only: with rows of 26 pixels, a viewport of 208 gives
        // 8, and one of 207 gives 7 and fails.
        QVERIFY(table->viewport()->height() / table->rowHeight(0) >= 8);
    }

    // A screen reader says whose certificate a cell holds and until when, not its PEM lines.
    void cellReadsAsItsSummary()
    {
        QAccessible::setActive(true);
        PlantWorld w;
        TFTLS_Server_Known_Cert dlg(w.ctx);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QString pem = m_certs.text(QStringLiteral("server.pem"));
        dlg.ASG->setCells(2, 1, pem);
        QAccessibleTableInterface *table =
            QAccessible::queryAccessibleInterface(dlg.ASG->table())->tableInterface();
        const QString name = table->cellAt(0, 1)->text(QAccessible::Name);
        QCOMPARE(name, certificateSummary(w.texts, pem, QDateTime::currentDateTimeUtc()));
        QVERIFY2(name.contains(QStringLiteral("Test Server")) && !name.contains(QStringLiteral("BEGIN")),
                 qPrintable(name));
        QAccessible::setActive(false);
    }
};

QTEST_MAIN(TstCertificateDetails)
#include "tst_certificate_details.moc"

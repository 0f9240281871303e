/*
 * These helpers let a test drive windows that block: a zero timer acts inside a dialog's own event
 * loop, and a wait makes shortcuts reach the right window. Tooltip markup is turned back into
 * lines, from which the second text helper takes what the tooltip adds to its cell. The two window
 * builders use the fixture's main window as parent, so the fixture must be started first. The last
 * helper writes a configuration whose faults the tests count on.
 */
#include "UiTestSupport.h"

#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "ui/UCompare.h"
#include "ui/UFleetUpdate.h"

#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidgetItem>

void onNextModal(std::function<void(QWidget *)> act, QWidget **seen)
{
    // The timer fires in the event loop that the dialog's exec starts, so call this before the
    // action that opens it. What act refers to, and seen, must live until then.
    QTimer::singleShot(0, [act, seen] {
        QWidget *w = QApplication::activeModalWidget();
        if (seen)
            *seen = w;
        act(w);
        // The modal widget is asked for again because act may have closed the first one already.
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
}

void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qFatal("%s does not become active", qPrintable(window->objectName()));
}

QStringList toolTipLines(const QTreeWidgetItem *item, int column)
{
    QString plain = QTextDocumentFragment::fromHtml(item->toolTip(column)).toPlainText();
    plain.replace(QChar::LineSeparator, u'\n');
    return plain.split(u'\n');
}

QString filesNameOf(const QTreeWidgetItem *item, int column)
{
    // Wrapped lines keep their spaces: joined, they give the texts back.
    const QString whole = toolTipLines(item, column).join(QString());
    const QString text = item->text(column);
    // "Port" with the joined tooltip "PortIEC61850_Server_Port" gives "IEC61850_Server_Port"; a
    // tooltip equal to the cell gives "Port".
    return whole.startsWith(text) && whole.size() > text.size() ? whole.mid(text.size()) : text;
}

QWidget *fleetWindowWithRow(MainFixture &f)
{
    auto *fleet = new TFFleetUpdate(f.ctx, f.window.get());
    fleet->setRows({{0, QStringLiteral("Plant"), QStringLiteral("127.0.0.1"), 0, true}});
    return fleet;
}

QWidget *plantOtherComparison(MainFixture &f)
{
    auto *compare = new TFCompare(f.ctx, f.window.get());
    compare->compare(QStringLiteral("Plant"), QStringLiteral("Other"));
    return compare;
}

namespace {

TIEC61850_Var_Row variable(const QString &name, const QString &type, const QString &length,
                           const QString &position, const QString &startBit = QString())
{
    return {"Y", name, type, length, "N", position, startBit, "None", "None", "N", "N", ""};
}

} // namespace

void writeFaultyConfiguration(const TempWorkspace &dir, const QString &name, const FaultTweak &tweak)
{
    const QString folder = dir.makeConfiguration(name);
    ParGenData p = defaultParGen();
    p.IEC61850_Server_Port = QStringLiteral("99999");
    p.NTP_Poll_Time = QStringLiteral("soon");
    p.TLS_Server_Enable = true;
    p.TLS_Server_Enable_Known_Cert = true;
    QList<TIEC61850_Var_Row> rows(kVariableRows);
    // Row 1 takes bytes 0 to 3 and row 3 starts at byte 2 under the same name, so both name and
    // bytes collide.
    rows[0] = variable("a", "Int", "4", "0", "3");
    rows[1] = variable("b", "Int", "9", "10");
    rows[2] = variable("a", "Int", "4", "2");
    rows[3] = variable("f", "Float", "2", "30");
    QList<TKnown_Cert_Row> known(kKnownCertRows);
    known[0] = {true, QStringLiteral("not a certificate"), QStringLiteral("junk")};
    known[1].Enable = false;
    if (tweak)
        tweak(p, rows);
    if (!Save_ParGen(folder + "/ParGen.xml", p).ok
        || !saveVariableList(folder + "/IEC61850_Variables.xml", rows).ok
        || !saveKnownCertList(folder + "/TLS_Known_Cert.xml", known).ok)
        qFatal("cannot write the configuration");
}

#pragma once

#include "TestSupport.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "ui/UKestroneFirmWare.h"
#include "widgets/UiContext.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QWidget>

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>

// Records every message box instead of showing it; questions are answered with `answer`.
struct MessageLog
{
    QList<QPair<Messages::Kind, QString>> shown;
    bool answer = true;

    MessageLog()
    {
        Messages::setResponder([this](Messages::Kind kind, const QString &text) {
            shown.append({kind, text});
            return answer;
        });
    }
    ~MessageLog() { Messages::setResponder(nullptr); }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &m : shown)
            t << m.second;
        return t;
    }
};

// Runs act on the modal dialog that the next action opens (nullptr when none
// opened), then rejects a dialog that is still open so that no test blocks.
void onNextModal(std::function<void(QWidget *)> act, QWidget **seen = nullptr);

// What the desktop entry owns, over a temporary tool folder.
struct UiWorld
{
    TempWorkspace dir;
    Workspace ws;
    TextTable texts;
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
};

// The same with the built-in texts and configuration "Plant" created and open, for one window.
struct PlantWorld : UiWorld
{
    PlantWorld()
    {
        Init_Workspace(ws, dir.path());
        texts.Build_Default_Texts();
        dir.makeConfiguration(QStringLiteral("Plant"));
        Activate_Configuration(ws, QStringLiteral("Plant"));
    }
};

// Shows the window and waits until it is the active one: shortcuts and mnemonics need that.
void showActive(QWidget *window);

// A report list's cell's tooltip as read: its lines, as wrapped, without the markup.
class QTreeWidgetItem;
QStringList toolTipLines(const QTreeWidgetItem *item, int column);
// What its tooltip adds below the cell's text: the files' name for it; the text itself when
// the window names it as the files do.
QString filesNameOf(const QTreeWidgetItem *item, int column);

// Configuration name in dir with findings of every kind: two rules of ParGen.xml, one of
// the list, lint's serious findings in all three files and two warnings; tweak changes the
// content before it is written.
struct ParGenData;
struct TIEC61850_Var_Row;
using FaultTweak = std::function<void(ParGenData &, QList<TIEC61850_Var_Row> &)>;
void writeFaultyConfiguration(const TempWorkspace &dir, const QString &name, const FaultTweak &tweak = {});

// The main window built as at start-up, once the folder is prepared.
struct MainFixture : UiWorld
{
    std::unique_ptr<TFKestroneFirmWare> window;

    void start()
    {
        window = std::make_unique<TFKestroneFirmWare>(ctx, dir.path());
        window->show();
    }
    template<typename T = QWidget>
    T *find(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QString line1() const { return find<QLabel>("L_Name_Conf")->text(); }
    QString line2() const { return find<QLabel>("L_Name_Conf_L2")->text(); }
    void click(const char *button) const { find<QPushButton>(button)->click(); }
};

// Windows the main window does not own, built over it: the fleet window with one device
// row, and the comparison of configuration "Plant" with "Other" (both made beforehand).
QWidget *fleetWindowWithRow(MainFixture &f);
QWidget *plantOtherComparison(MainFixture &f);

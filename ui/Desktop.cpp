#include "ui/Desktop.h"

#include "core/Workspace.h"
#include "core/WorkspaceModes.h"
#include "text/TextTable.h"
#include "tableeditor/RowClipboard.h"
#include "ui/StartupProbe.h"
#include "ui/UKestroneFirmWare.h"

#include "widgets/FocusFrameStyle.h"
#include "widgets/ToolTips.h"
#include "widgets/WindowGeometry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts when no window system can be reached: while the application starts,
// its messages wait here and a fatal one becomes one line and exit code 2.
QStringList *startMessages = nullptr;

void startMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        startMessages->append(message);
        return;
    }
    // Qt's first word on it names the cause (no display, no plugin); its fatal one is long.
    const QString cause = (startMessages->isEmpty() ? message : startMessages->first()).split(u'\n').first();
    std::fprintf(stderr,
                 "configurator: cannot start the windows: %s (the commands run without a display, "
                 "see --help)\n",
                 qPrintable(cause.trimmed()));
    std::fflush(stderr);
    std::_Exit(2);
}

} // namespace

QTranslator *installQtTranslations(const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

int runDesktop(int argc, char *argv[], QString appDir)
{
    QStringList messages;
    startMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(startMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    installApplicationStyle();
    startMessages = nullptr;
    for (const QString &m : messages)
        std::fprintf(stderr, "%s\n", qPrintable(m));
    // The desktop entry's name, so that docks find its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.kestron.configurator"));
    installQtTranslations(QLocale::system());
    LiteralToolTips literalToolTips;
    app.installEventFilter(&literalToolTips);
    if (appDir.isEmpty())
        appDir = defaultAppDir(QCoreApplication::applicationDirPath());
    // Older workspaces left configurations readable by all; the command line says so, the
    // windows need not.
    (void)tightenWorkspaceModes(appDir);
    Workspace ws;
    TextTable texts;
    RowClipboard clipboard;
    UiContext ctx{ws, texts, clipboard};
    // Never deleted: closing the window has saved the settings, and tearing
    // down every window only delays the end of the process.
    auto *window = new TFKestroneFirmWare(ctx, appDir);
    centreOnScreen(window);
    StartupProbe::watch(window);
    window->show();
    return app.exec();
}

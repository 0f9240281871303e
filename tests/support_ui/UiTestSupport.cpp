/*
 * Helps tests drive modal dialogs and wait for window activation.
 */
#include "UiTestSupport.h"

#include <QTest>
#include <QTimer>

void onNextModal(std::function<void(QWidget *)> act, QWidget **seen)
{
    // Call this before the action that opens the dialog: the timer fires inside the dialog's own
    // event loop.
    QTimer::singleShot(0, [act, seen] {
        QWidget *w = QApplication::activeModalWidget();
        if (seen)
            *seen = w;
        act(w);
        // Asks again because act may have closed the dialog.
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

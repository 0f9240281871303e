#include "UiTestSupport.h"

#include <QTimer>

void onNextModal(std::function<void(QWidget *)> act, QWidget **seen)
{
    QTimer::singleShot(0, [act, seen] {
        QWidget *w = QApplication::activeModalWidget();
        if (seen)
            *seen = w;
        act(w);
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
}


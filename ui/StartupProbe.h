#pragma once

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>

// Start-up measurement only, shared with the benchmark's yardstick programs
// (header only, so that they link nothing of the tool). When the variable
// CONFIGURATOR_STARTUP_PROBE names a file, the window's first paint writes the
// steady clock's nanoseconds there and then closes the window; a window that has
// start-up work still running after its paint (the findings badge) sets the property
// kPendingProperty true meanwhile, and is closed once it turns false.
class StartupProbe : public QObject
{
public:
    static constexpr char kPendingProperty[] = "startupWorkPending";

    static void watch(QWidget *window)
    {
        const QString path = qEnvironmentVariable("CONFIGURATOR_STARTUP_PROBE");
        if (!path.isEmpty())
            window->installEventFilter(new StartupProbe(window, path));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painting) {
            m_painting = true;
            // The zero timer runs once this paint, children included, is over.
            QTimer::singleShot(0, this, [this, watched] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                QFile out(m_path);
                if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    out.write(QByteArray::number(qint64(std::chrono::nanoseconds(now).count())));
                out.close();
                m_painted = true;
                closeWhenDone(watched);
            });
        } else if (event->type() == QEvent::DynamicPropertyChange && m_painted) {
            closeWhenDone(watched);
        }
        return false;
    }

private:
    StartupProbe(QObject *parent, const QString &path) : QObject(parent), m_path(path) {}

    void closeWhenDone(QObject *watched)
    {
        if (m_closing || watched->property(kPendingProperty).toBool())
            return;
        m_closing = true;
        // Closed one turn later, so that work queued behind the paint
        // (the tool's other windows) still counts in the peak memory.
        QTimer::singleShot(0, static_cast<QWidget *>(watched), &QWidget::close);
    }

    QString m_path;
    bool m_painting = false;
    bool m_painted = false;
    bool m_closing = false;
};

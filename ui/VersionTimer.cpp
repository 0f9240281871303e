/*
 * Runs the version check each time the timer fires, shows or hides the link by its result, then
 * starts the timer again with the later interval. arm() starts or stops this cycle from the
 * current settings.
 */
#include "ui/VersionTimer.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "widgets/Links.h"

#include <QTimer>

VersionTimer::VersionTimer(QTimer &timer, LinkLabel &link, const AppSettings &settings,
                           const TextTable &texts, QObject *parent)
    : QObject(parent), m_timer(timer), m_link(link), m_settings(settings), m_texts(texts)
{
    // An armed timer keeps its state, whichever of the two was set up first.
    if (!m_timer.isActive())
        m_timer.setInterval(FirstIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &VersionTimer::Timer_UpdateTimer);
}

void VersionTimer::setIntervals(int firstMs, int laterMs)
{
    m_timer.setInterval(firstMs);
    m_laterMs = laterMs;
}

void VersionTimer::arm()
{
    // Settings are read at each call, so call again after they change.
    if (m_settings.EnableInternet && m_settings.EnableUpdate)
        m_timer.start();
    else
        m_timer.stop();
}

void VersionTimer::Timer_UpdateTimer()
{
    // Stopped during the check, so the next interval counts from its end.
    m_timer.stop();
    if (Check_Version(m_server)) {
        m_link.setText(m_texts.text(19));
        m_link.setLink(linkTarget());
        m_link.setVisible(true);
    } else {
        m_link.setVisible(false);
    }
    m_timer.setInterval(m_laterMs);
    m_timer.start();
}

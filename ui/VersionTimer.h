#pragma once

#include "net/VersionCheck.h"

#include <QObject>

class QTimer;
class LinkLabel;
class TextTable;
struct AppSettings;

// The main window's periodic version check: drives its Timer_Update and shows
// its LL_Update link, with the download page as its link, when a newer version
// is published. The owner opens the link on a click.
class VersionTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int FirstIntervalMs = 60000;
    static constexpr int LaterIntervalMs = 7200000;

    // Gives a disabled timer the first interval; arm() starts it.
    VersionTimer(QTimer &timer, LinkLabel &link, const AppSettings &settings, const TextTable &texts,
                 QObject *parent = nullptr);

    void setIntervals(int firstMs, int laterMs);
    void setVersionServer(const VersionServer &server) { m_server = server; }
    const VersionServer &versionServer() const { return m_server; }

    // Enables the timer exactly when internet access and the update check are both allowed.
    void arm();
    void Timer_UpdateTimer();

    // The download page LL_Update links to.
    QString linkTarget() const { return downloadPageUrl(m_server); }

private:
    QTimer &m_timer;
    LinkLabel &m_link;
    const AppSettings &m_settings;
    const TextTable &m_texts;
    VersionServer m_server;
    int m_laterMs = LaterIntervalMs;
};

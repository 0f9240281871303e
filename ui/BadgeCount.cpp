#include "ui/BadgeCount.h"

BadgeCount::BadgeCount(std::function<void(const Found &)> counted, QObject *parent)
    : QObject(parent), m_counted(std::move(counted))
{}

BadgeCount::~BadgeCount()
{
    // The thread posts to this object: it ends before the object does.
    wait();
}

void BadgeCount::start(const Workspace &ws, const TextTable &texts, const QDateTime &at, int expiringDays)
{
    // One thread at a time; the one before is nearly always done by now.
    wait();
    const int generation = ++m_generation;
    m_running = std::async(std::launch::async, [this, generation, ws, texts, at, expiringDays] {
        const Found found = countFindings(ws, texts, at, expiringDays);
        QMetaObject::invokeMethod(
            this, [this, generation, found] { deliver(generation, found); }, Qt::QueuedConnection);
    });
}

void BadgeCount::cancel()
{
    ++m_generation;
}

void BadgeCount::wait()
{
    if (m_running.valid())
        m_running.get();
}

void BadgeCount::deliver(int generation, const Found &found)
{
    if (generation == m_generation)
        m_counted(found);
}

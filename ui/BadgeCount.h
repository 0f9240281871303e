#pragma once

#include "base/Result.h"
#include "core/Workspace.h"
#include "lint/CountMemo.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <future>

// The findings of a configuration counted on a thread of their own, so that the main window
// is built and painted while libcrypto checks the certificates. The count works on copies of
// the workspace and the texts; only the newest count started reaches counted, on this
// object's thread, and a count started or cancelled after it is never shown.
class BadgeCount : public QObject
{
public:
    using Found = Result<DiagnosticCount>;

    BadgeCount(std::function<void(const Found &)> counted, QObject *parent);
    ~BadgeCount() override; // waits for a count still running

    void start(const Workspace &ws, const TextTable &texts, const QDateTime &at, int expiringDays);
    // What a count still running finds is dropped.
    void cancel();
    // Returns once no count runs; its result, if any, is still delivered unless cancelled.
    void wait();

private:
    void deliver(int generation, const Found &found);

    std::function<void(const Found &)> m_counted;
    std::future<void> m_running;
    int m_generation = 0;
};

/*
 * Holds the recorder and the reason, author and asking flag of changes as state shared by the
 * whole process.
 */
#include "core/ChangeRecorder.h"

namespace {

// Not owned: whoever sets it keeps it alive until another, or null, is set.
ChangeRecorder *g_recorder = nullptr;
QString g_reason;
QString g_author;
bool g_reasonAsked = false;

} // namespace

void setChangeRecorder(ChangeRecorder *recorder)
{
    g_recorder = recorder;
}

ChangeRecorder *changeRecorder()
{
    return g_recorder;
}

void setChangeReason(const QString &reason)
{
    g_reason = reason;
}

QString changeReason()
{
    return g_reason;
}

void setChangeAuthor(const QString &author)
{
    g_author = author;
}

QString changeAuthor()
{
    return g_author;
}

void setReasonAsked(bool asked)
{
    g_reasonAsked = asked;
}

bool reasonAsked()
{
    return g_reasonAsked;
}

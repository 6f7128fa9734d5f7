/*
 * Lets C++ code open a dialog and await its answer while an attached host does the drawing. open()
 * ties each request to an id and a PendingReply, and dialogClosed() finishes the reply with that
 * id, which resumes the waiting coroutine. Requests made before a host is attached are queued and
 * sent by attachHost().
 */
#include "shell/DialogAlerts.h"

#include "shell/PendingReply.h"
#include "shell/ModelRegistry.h"
#include "shell/SignalOrGone.h"

#include <QCoroTask>
#include <QJSEngine>

DialogAlerts *DialogAlerts::create(QQmlEngine *, QJSEngine *)
{
    auto *r = ModelRegistry::current();
    return keepOwnership(r ? qobject_cast<DialogAlerts *>(r->services().alerts) : nullptr);
}

QCoro::Task<bool> DialogAlerts::open(Kind kind, const QString &title, const QString &message)
{
    const int id = m_nextId++;
    QPointer<PendingReply> reply = new PendingReply(this);
    // Entered before the request is announced, because dialogClosed() finds the reply by this id.
    m_pending.insert(id, reply);
    if (m_hostAttached)
        Q_EMIT dialogRequested(id, kind, title, message);
    else
        m_waiting.append({id, kind, title, message});
    // Alerts gone with the dialog still open (the program ending): not accepted.
    const bool answered = co_await signalOrGone(reply.data(), &PendingReply::finished);
    co_return answered && reply && reply->value().toBool();
}

QCoro::Task<void> DialogAlerts::show(const QString &title, const QString &message)
{
    co_await open(Message, title, message);
}

void DialogAlerts::showProgressDialog(const QString &text)
{
    // Kept even when a host is attached, so that attachHost() can show progress still running.
    // Closing it before then leaves nothing to show.
    m_progressText = text;
    if (m_hostAttached)
        Q_EMIT progressRequested(text);
}

void DialogAlerts::closeProgressDialog()
{
    m_progressText.reset();
    if (m_hostAttached)
        Q_EMIT progressClosed();
}

void DialogAlerts::attachHost()
{
    // Set before the replay, so a dialog opened by a listener meanwhile is sent directly instead
    // of joining the queue.
    m_hostAttached = true;
    // Emptying the queue first means a second attach does not repeat these requests.
    const QList<Request> waiting = std::exchange(m_waiting, {});
    for (const Request &r : waiting)
        Q_EMIT dialogRequested(r.id, r.kind, r.title, r.message);
    if (m_progressText)
        Q_EMIT progressRequested(*m_progressText);
}

QCoro::Task<void> DialogAlerts::showCupertinoAlert(const QString &message)
{
    co_await open(PlatformError, QStringLiteral("Error"), message);
}

QCoro::Task<bool> DialogAlerts::confirm(const QString &title, const QString &message, bool platformStyle)
{
    co_return co_await open(platformStyle ? PlatformConfirm : Confirm, title, message);
}

void DialogAlerts::dialogClosed(int id, bool accepted)
{
    // Taking the entry out makes a second close with the same id, or an unknown id, do nothing.
    if (QPointer<PendingReply> reply = m_pending.take(id)) {
        reply->finish(accepted);
        // Deletion is deferred because the reply may still be in use by the coroutine that
        // finish() wakes.
        reply->deleteLater();
    }
}

/*
 * Turns navigation calls into signals that carry the page's URL, and pairs a page that closes
 * later with the coroutine waiting for its result. Token 0 marks a push that nobody waits for.
 * pushForResult() numbers its pushes from 1 and keeps a PendingReply under each token, which
 * pageClosed() takes out and finishes.
 */
#include "shell/StackNavigator.h"

#include "shell/PendingReply.h"
#include "shell/ModelRegistry.h"
#include "shell/Routes.h"
#include "shell/SignalOrGone.h"

#include <QCoroTask>
#include <QJSEngine>

StackNavigator *StackNavigator::create(QQmlEngine *, QJSEngine *)
{
    auto *r = ModelRegistry::current();
    return keepOwnership(r ? qobject_cast<StackNavigator *>(r->services().navigator) : nullptr);
}

QUrl StackNavigator::pageFor(const QString &route) const
{
    return Routes::pageFor(route);
}

void StackNavigator::push(const QString &route, const QVariant &arguments)
{
    Q_EMIT pushRequested(Routes::pageFor(route), route, arguments, 0);
}

QCoro::Task<QVariant> StackNavigator::pushForResult(const QString &route, const QVariant &arguments)
{
    const int token = m_nextToken++;
    QPointer<PendingReply> reply = new PendingReply(this);
    m_pending.insert(token, reply);
    Q_EMIT pushRequested(Routes::pageFor(route), route, arguments, token);
    // A navigator gone with the screen still open answers nothing.
    const bool answered = co_await signalOrGone(reply.data(), &PendingReply::finished);
    co_return answered && reply ? reply->value() : QVariant();
}

void StackNavigator::replace(const QString &route, const QVariant &arguments)
{
    Q_EMIT replaceRequested(Routes::pageFor(route), route, arguments);
}

void StackNavigator::pop(const QVariant &result)
{
    Q_EMIT popRequested(result);
}

void StackNavigator::pageClosed(int token, const QVariant &result)
{
    // take() removes the entry as it reads it, so a second report for the same token, or one for a
    // plain push, gets a null pointer and does nothing.
    if (QPointer<PendingReply> reply = m_pending.take(token)) {
        reply->finish(result);
        // Deferred, as finish() may resume the waiting coroutine on the spot, which still reads
        // the reply's value.
        reply->deleteLater();
    }
}

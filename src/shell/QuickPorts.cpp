/*
 * Carries navigation, dialog and toast requests from C++ to the QML root as signals. A call that
 * needs an answer gets a number, stores a PendingReply under it and suspends; the root later
 * reports that number through pageClosed() or dialogClosed(), which emits the reply's finished
 * signal. Dialog requests made before attachHost() wait in a list. Each create() gives the QML
 * engine the instance held by the current registry's services.
 */
#include "shell/QuickPorts.h"

#include "shell/ModelRegistry.h"
#include "shell/Routes.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QJSEngine>

namespace {
// The QML engine must not take ownership of a port the program owns.
template <typename T>
T *keepOwnership(T *port)
{
    if (port)
        QJSEngine::setObjectOwnership(port, QJSEngine::CppOwnership);
    return port;
}
} // namespace

StackNavigator *StackNavigator::create(QQmlEngine *, QJSEngine *)
{
    auto *r = ModelRegistry::current();
    // Null results when there is no registry or its navigator is of another class, such as a
    // test's fake.
    return keepOwnership(r ? qobject_cast<StackNavigator *>(r->services().navigator) : nullptr);
}

QUrl StackNavigator::pageFor(const QString &route) const
{
    return Routes::pageFor(route);
}

void StackNavigator::push(const QString &route, const QVariant &arguments)
{
    // Token 0 means nobody awaits a result. Real tokens start at 1, so a pageClosed() call with 0
    // finds nothing pending.
    Q_EMIT pushRequested(Routes::pageFor(route), route, arguments, 0);
}

QCoro::Task<QVariant> StackNavigator::pushForResult(const QString &route, const QVariant &arguments)
{
    const int token = m_nextToken++;
    QPointer<PendingReply> reply = new PendingReply(this);
    m_pending.insert(token, reply);
    Q_EMIT pushRequested(Routes::pageFor(route), route, arguments, token);
    const QVariant result = co_await qCoro(reply.data(), &PendingReply::finished);
    co_return result;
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
    // take() also removes the entry, so a repeated or unknown token gives a null pointer and is
    // ignored.
    if (QPointer<PendingReply> reply = m_pending.take(token)) {
        Q_EMIT reply->finished(result);
        // Deleted from the event loop, because the emission above may still be running code that
        // uses the reply.
        reply->deleteLater();
    }
}

DialogAlerts *DialogAlerts::create(QQmlEngine *, QJSEngine *)
{
    auto *r = ModelRegistry::current();
    return keepOwnership(r ? qobject_cast<DialogAlerts *>(r->services().alerts) : nullptr);
}

QCoro::Task<bool> DialogAlerts::open(Kind kind, const QString &title, const QString &message)
{
    const int id = m_nextId++;
    QPointer<PendingReply> reply = new PendingReply(this);
    m_pending.insert(id, reply);
    // Before the root is attached nobody would receive the signal, so the request is kept with its
    // id. Two early dialogs get ids 1 and 2 and are shown in that order.
    if (m_hostAttached)
        Q_EMIT dialogRequested(id, kind, title, message);
    else
        m_waiting.append({id, kind, title, message});
    const QVariant accepted = co_await qCoro(reply.data(), &PendingReply::finished);
    co_return accepted.toBool();
}

QCoro::Task<void> DialogAlerts::show(const QString &title, const QString &message)
{
    // The answer is dropped: the caller learns only that the dialog closed.
    co_await open(Message, title, message);
}

void DialogAlerts::showProgressDialog(const QString &text)
{
    // Kept until closeProgressDialog() so that attachHost() can show it. A second text replaces
    // the first, as there is one progress dialog and not a queue.
    m_progressText = text;
    if (m_hostAttached)
        Q_EMIT progressRequested(text);
}

void DialogAlerts::closeProgressDialog()
{
    // Closing before the root is attached leaves nothing for attachHost() to show.
    m_progressText.reset();
    if (m_hostAttached)
        Q_EMIT progressClosed();
}

void DialogAlerts::attachHost()
{
    // Set before the loop, so a request made while the waiting ones go out is emitted at once and
    // not left in the list.
    m_hostAttached = true;
    // Emptying the member first means a second attachHost() does not repeat these dialogs.
    // Progress differs: its text stays set, so it is requested again while still open.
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
    // As with pages, only the first report for an id completes the reply.
    if (QPointer<PendingReply> reply = m_pending.take(id)) {
        Q_EMIT reply->finished(accepted);
        reply->deleteLater();
    }
}

QuickToasts *QuickToasts::create(QQmlEngine *, QJSEngine *)
{
    auto *r = ModelRegistry::current();
    return keepOwnership(r ? qobject_cast<QuickToasts *>(r->services().toasts) : nullptr);
}

void QuickToasts::showToast(const QString &text)
{
    Q_EMIT toastRequested(text);
}

/*
 * Each call is appended to a journal in the order it came, so a test can check both what was asked
 * and in what sequence. Calls that return a value take it from a queue the test fills beforehand.
 * The coroutines await nothing and QCoro tasks start at once, so a caller's co_await carries on
 * without the event loop.
 */
#include "support/FakePorts.h"

#include <QCoroTask>

void FakeNavigator::push(const QString &route, const QVariant &arguments)
{
    calls.append({QStringLiteral("push"), route, arguments});
}

// Journalled as "push", just like push(), so the journal alone does not tell the two apart.
QCoro::Task<QVariant> FakeNavigator::pushForResult(const QString &route, const QVariant &arguments)
{
    calls.append({QStringLiteral("push"), route, arguments});
    co_return results.isEmpty() ? QVariant() : results.dequeue();
}

void FakeNavigator::replace(const QString &route, const QVariant &arguments)
{
    calls.append({QStringLiteral("replace"), route, arguments});
}

void FakeNavigator::pop(const QVariant &result)
{
    calls.append({QStringLiteral("pop"), QString(), result});
}

QCoro::Task<void> FakeAlerts::show(const QString &title, const QString &message)
{
    calls.append({QStringLiteral("show"), title, message});
    // Makes the body a coroutine; without it nothing would build the returned task.
    co_return;
}

void FakeAlerts::showProgressDialog(const QString &text)
{
    calls.append({QStringLiteral("progress"), QString(), text});
    progressOpen = true;
}

void FakeAlerts::closeProgressDialog()
{
    calls.append({QStringLiteral("closeProgress"), QString(), QString()});
    progressOpen = false;
}

QCoro::Task<void> FakeAlerts::showCupertinoAlert(const QString &message)
{
    calls.append({QStringLiteral("cupertino"), QStringLiteral("Error"), message});
    co_return;
}

// The style flag is left unnamed because it is neither recorded nor used.
QCoro::Task<bool> FakeAlerts::confirm(const QString &title, const QString &message, bool)
{
    calls.append({QStringLiteral("confirm"), title, message});
    co_return confirmAnswers.isEmpty() ? true : confirmAnswers.dequeue();
}

int FakeAlerts::count(const QString &kind) const
{
    return int(std::count_if(calls.cbegin(), calls.cend(), [&](const Call &c) { return c.kind == kind; }));
}

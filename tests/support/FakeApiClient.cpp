/*
 * Answers ApiClient requests from memory. transport() records each call, yields to the event loop,
 * waits while its endpoint is held, and then lets take() pick the answer: queued ones first, then
 * the standing one, else a connection failure. release() wakes held calls through the released
 * signal, and settle() lets them all go and pumps events until the in-flight count is zero or time
 * is up.
 */
#include "support/FakeApiClient.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QCoroTimer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTimer>

namespace {

FakeApiClient::Answer jsonAnswer(const QJsonObject &json)
{
    FakeApiClient::Answer a;
    a.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return a;
}

FakeApiClient::Answer failureAnswer(ApiError::Kind kind, int httpStatus, const QString &message)
{
    FakeApiClient::Answer a;
    a.failure = ApiError{kind, httpStatus, message};
    return a;
}

} // namespace

void FakeApiClient::setAnswer(const QString &endpoint, const QJsonObject &json)
{
    m_standing.insert(endpoint, jsonAnswer(json));
}

void FakeApiClient::setRawAnswer(const QString &endpoint, const QByteArray &body, const QByteArray &contentType,
                                 int status)
{
    Answer a;
    a.body = body;
    a.contentType = contentType;
    a.status = status;
    m_standing.insert(endpoint, a);
}

void FakeApiClient::setFailure(const QString &endpoint, ApiError::Kind kind, int httpStatus, const QString &message)
{
    m_standing.insert(endpoint, failureAnswer(kind, httpStatus, message));
}

void FakeApiClient::queueAnswer(const QString &endpoint, const QJsonObject &json)
{
    m_queued[endpoint].enqueue(jsonAnswer(json));
}

void FakeApiClient::queueFailure(const QString &endpoint, ApiError::Kind kind, int httpStatus)
{
    m_queued[endpoint].enqueue(failureAnswer(kind, httpStatus, QStringLiteral("fake failure")));
}

void FakeApiClient::hold(const QString &endpoint)
{
    m_held.insert(endpoint);
}

void FakeApiClient::release(const QString &endpoint)
{
    // The name leaves m_held before the signal goes out, because woken calls check the set again
    // and would otherwise keep waiting.
    m_held.remove(endpoint);
    Q_EMIT released(endpoint);
}

int FakeApiClient::count(const QString &endpoint) const
{
    return int(std::count_if(calls.cbegin(), calls.cend(), [&](const Call &c) { return c.endpoint == endpoint; }));
}

QList<QJsonObject> FakeApiClient::paramsOf(const QString &endpoint) const
{
    QList<QJsonObject> out;
    for (const Call &c : calls) {
        if (c.endpoint == endpoint)
            out.append(c.params);
    }
    return out;
}

// An empty object can mean no call or a call without parameters; count() tells them apart.
QJsonObject FakeApiClient::lastParams(const QString &endpoint) const
{
    const QList<QJsonObject> all = paramsOf(endpoint);
    return all.isEmpty() ? QJsonObject() : all.last();
}

FakeApiClient::Answer FakeApiClient::take(const QString &endpoint)
{
    auto queued = m_queued.find(endpoint);
    // An emptied queue stays in the hash, so finding the endpoint is not enough; dequeue() must
    // not be called on an empty queue.
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->dequeue();
    if (const auto standing = m_standing.constFind(endpoint); standing != m_standing.cend())
        return *standing;
    return failureAnswer(ApiError::Kind::Connection, 0, QStringLiteral("no answer configured for ") + endpoint);
}

QCoro::Task<ApiResult<ApiReply>> FakeApiClient::transport(ApiRequest request)
{
    const QString name = request.endpoint;
    // The parameters as sent: the "data" of the envelope (none for a GET).
    const QJsonObject params = request.body.isEmpty()
                                   ? QJsonObject()
                                   : QJsonDocument::fromJson(request.body).object().value(QLatin1String("data")).toObject();
    // Recorded before the first suspension, so a test sees the call even while it is held.
    calls.append(Call{name, params});
    Q_EMIT called(name);

    // The client may be deleted while this coroutine is suspended, so self is checked after a wait
    // before members are used.
    QPointer<FakeApiClient> self(this);
    ++m_inFlight;
    const auto landed = qScopeGuard([self] {
        if (self)
            --self->m_inFlight;
    });
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
    // The released signal fires for every endpoint, so a wake-up for another name goes back to
    // waiting.
    while (self && m_held.contains(name))
        co_await qCoro(this, &FakeApiClient::released);
    if (!self)
        co_return ApiError{ApiError::Kind::Connection, 0, QStringLiteral("client destroyed")};

    const Answer a = take(name);
    if (a.failure)
        co_return *a.failure;
    co_return ApiReply{a.status, QString(), a.contentType, a.body};
}

void FakeApiClient::settle()
{
    // Iterates over a copy, since release() removes from m_held.
    for (const QString &endpoint : QSet<QString>(m_held))
        release(endpoint);
    // At least one turn, so that what the last answers started lands too.
    const QDeadlineTimer deadline(2000);
    // Time running out is not reported; the loop just stops with calls still in flight.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (m_inFlight > 0 && !deadline.hasExpired());
}

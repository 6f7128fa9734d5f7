#pragma once

#include "api/ApiClient.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QQueue>
#include <QSet>

// A recording ApiClient for model tests: only the transport is fake, so every
// typed call builds its request, applies the status rule and decodes and maps
// its answer (long answers on a worker) exactly as the real client does, but
// nothing goes over the network. Answers are set per endpoint name ("discover", "loadcomments",
// ...). A call never completes synchronously: it yields to the event loop
// first, as a real answer would. An endpoint without an answer fails with a
// connection error.
class FakeApiClient : public ApiClient
{
    Q_OBJECT
public:
    struct Call
    {
        QString endpoint;
        QJsonObject params;
    };

    struct Answer
    {
        std::optional<ApiError> failure;
        int status = 200;
        QByteArray contentType = "application/json; charset=utf-8";
        QByteArray body;
    };

    using ApiClient::ApiClient;

    QList<Call> calls;

    // The standing answer of every later call of `endpoint`.
    void setAnswer(const QString &endpoint, const QJsonObject &json);
    void setRawAnswer(const QString &endpoint, const QByteArray &body,
                      const QByteArray &contentType = "application/json; charset=utf-8", int status = 200);
    void setFailure(const QString &endpoint, ApiError::Kind kind = ApiError::Kind::Connection, int httpStatus = 0,
                    const QString &message = QStringLiteral("fake failure"));
    // One-shot answers, used in order before the standing one.
    void queueAnswer(const QString &endpoint, const QJsonObject &json);
    void queueFailure(const QString &endpoint, ApiError::Kind kind = ApiError::Kind::Connection, int httpStatus = 0);

    // Calls of a held endpoint wait (answer chosen when released) until release().
    void hold(const QString &endpoint);
    void release(const QString &endpoint);

    // Releases every held endpoint and runs the event loop until no call is
    // on its way (at most two seconds).
    void settle();

    int count(const QString &endpoint) const;
    QList<QJsonObject> paramsOf(const QString &endpoint) const;
    QJsonObject lastParams(const QString &endpoint) const;

Q_SIGNALS:
    void called(const QString &endpoint);
    void released(const QString &endpoint);

protected:
    QCoro::Task<ApiResult<ApiReply>> transport(ApiRequest request) override;

private:
    Answer take(const QString &endpoint);

    QHash<QString, Answer> m_standing;
    QHash<QString, QQueue<Answer>> m_queued;
    QSet<QString> m_held;
    int m_inFlight = 0;
};

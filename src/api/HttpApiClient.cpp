#include "api/HttpApiClient.h"

#include "api/ApiWire.h"
#include "shell/SignalOrGone.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cstring>

namespace {

// A request body that can be read only once. Qt's HTTP stack sends a request
// again when its connection closes before any answer, which it does by
// rewinding the body; this body cannot be rewound, so a call is sent once.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (m_data.size() - m_pos) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        if (m_pos >= m_data.size())
            return -1;
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

// Failures of the transport itself, as opposed to an HTTP status Qt maps to an error.
bool isTransportError(QNetworkReply::NetworkError e)
{
    if (e == QNetworkReply::NoError)
        return false;
    // The stack wanted to send the request again and could not: the connection was lost.
    if (e == QNetworkReply::ContentReSendError)
        return true;
    const int code = int(e);
    const bool httpStatusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    return !httpStatusError;
}

} // namespace

HttpApiClient::HttpApiClient(const QUrl &serverBase, QObject *parent)
    : ApiClient(parent), m_nam(new QNetworkAccessManager(this)), m_base(serverBase)
{
}

HttpApiClient::~HttpApiClient()
{
    // Calls on their way end now, as dropped, while the client is still whole.
    delete m_nam;
}

QUrl HttpApiClient::endpointUrl(const ApiEndpoint &endpoint) const
{
    return urlOf(QStringLiteral("tonvela/") + endpoint.name);
}

QUrl HttpApiClient::urlOf(const QString &path) const
{
    QUrl url = m_base;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QLatin1Char('/') + path);
    return url;
}

QCoro::Task<ApiResult<ApiReply>> HttpApiClient::transport(ApiRequest call)
{
    QNetworkRequest request(urlOf(call.path));
    // One connection per call, closed when the answer has been read.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    const bool get = call.method == "GET";
    if (!get) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, call.contentType);
        // A redirected POST would answer something other than what was asked.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    // Streamed, not buffered, so that the stack cannot replay it (see OneShotBody).
    request.setHeader(QNetworkRequest::ContentLengthHeader, call.body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *upload = new OneShotBody(call.body, nullptr);
    QNetworkReply *raw = m_nam->sendCustomRequest(request, call.method, upload);
    upload->setParent(raw);
    QPointer<QNetworkReply> reply(raw);
    const bool finished = co_await replyFinished(raw);
    if (!finished || !reply)
        co_return ApiError{ApiError::Kind::Connection, 0, QStringLiteral("the request was dropped")};
    reply->deleteLater();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid() || isTransportError(reply->error())) {
        const QString why = reply->error() == QNetworkReply::ContentReSendError
                                ? QStringLiteral("the server closed the connection without answering")
                                : reply->errorString();
        co_return ApiError{ApiError::Kind::Connection, statusAttr.toInt(), why};
    }
    ApiReply answer;
    answer.status = statusAttr.toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.contentType = reply->rawHeader("Content-Type");
    answer.body = reply->readAll();
    co_return answer;
}

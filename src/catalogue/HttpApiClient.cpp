/*
 * Sends one HTTP request per call and turns the outcome into a decoded value or an ApiError. The
 * outcome is checked in a fixed order: reply still there, transport, accepted status, then
 * decoding. Long answers are decoded on a pool thread and the others on the calling thread, both
 * through the same helper.
 */
#include "catalogue/HttpApiClient.h"

#include "catalogue/ApiWire.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Failures of the transport itself, as opposed to an HTTP status Qt maps to an error.
bool isTransportError(QNetworkReply::NetworkError e)
{
    if (e == QNetworkReply::NoError)
        return false;
    const int code = int(e);
    // Qt reports HTTP failures in these two ranges: 404 arrives as error 203 and 500 as 401. A
    // refused connection is 1 and counts as transport.
    const bool httpStatusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    return !httpStatusError;
}

// May run on a pool thread, so the observer and the decoder must not rely on the client's thread.
ApiResult<std::any> runDecoder(const std::function<ApiResult<std::any>(const QByteArray &, const QByteArray &)> &decode,
                               const std::function<void(const ApiEndpoint &)> &observer, const ApiEndpoint &endpoint,
                               const QByteArray &body, const QByteArray &contentType, int status)
{
    if (observer)
        observer(endpoint);
    ApiResult<std::any> r = decode(body, contentType);
    if (!r) {
        ApiError e = r.error();
        // The decoder sees just the bytes and the content type, so the status is added to its
        // error here.
        e.httpStatus = status;
        return e;
    }
    return r;
}

} // namespace

HttpApiClient::HttpApiClient(const QUrl &serverBase, QObject *parent)
    : ApiClient(parent), m_nam(new QNetworkAccessManager(this)), m_base(serverBase)
{
}

HttpApiClient::~HttpApiClient() = default;

QUrl HttpApiClient::endpointUrl(const ApiEndpoint &endpoint) const
{
    QUrl url = m_base;
    QString path = url.path();
    // Trims the base path so the join gives a single slash: "/api//" becomes "/api" and then
    // "/api/tonvela/" plus the name.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/tonvela/") + endpoint.name);
    return url;
}

void HttpApiClient::setDecodeObserver(std::function<void(const ApiEndpoint &)> observer)
{
    m_decodeObserver = std::move(observer);
}

// The endpoint is held by reference across the waits, so it must outlive the task; the parameters
// and the decoder are held by value.
QCoro::Task<ApiResult<std::any>> HttpApiClient::exchange(const ApiEndpoint &endpoint, QJsonObject params,
                                                         AnswerDecoder decode)
{
    QNetworkRequest request(endpointUrl(endpoint));
    // One connection per call, closed when the answer has been read.
    request.setRawHeader("Connection", "close");
    // The Connection header has meaning in HTTP/1.1 but is not allowed in HTTP/2.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkReply *raw = nullptr;
    if (endpoint.get) {
        raw = m_nam->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, endpoint.style == ApiStyle::A
                                                                  ? QByteArray("text/plain; charset=utf-8")
                                                                  : QByteArray("application/json"));
        // A redirected POST would answer something other than what was asked.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        raw = m_nam->post(request, ApiWire::envelope(params));
    }
    // The network manager owns the reply and is itself a child of this client, so destroying the
    // client during the wait clears this pointer. The code after the wait uses locals and no
    // members for the same reason.
    QPointer<QNetworkReply> reply(raw);
    const auto observer = m_decodeObserver;
    co_await raw;
    if (!reply)
        co_return ApiError{ApiError::Kind::Connection, 0, QStringLiteral("the request was dropped")};
    reply->deleteLater();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer came. A 404 gets past this test and is judged by
    // acceptsStatus below.
    if (!statusAttr.isValid() || isTransportError(reply->error()))
        co_return ApiError{ApiError::Kind::Connection, statusAttr.toInt(), reply->errorString()};
    const int status = statusAttr.toInt();
    if (!ApiEndpoints::acceptsStatus(endpoint, status)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        co_return ApiError{ApiError::Kind::Status, status,
                           QStringLiteral("HTTP %1").arg(status) +
                               (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason)};
    }
    // Without a decoder an accepted status is the whole result, and the body stays unread.
    if (!decode)
        co_return std::any();

    // Taken out before the next wait, during which the event loop may delete the reply.
    const QByteArray body = reply->readAll();
    const QByteArray contentType = reply->rawHeader("Content-Type");
    if (endpoint.longAnswer) {
        co_return co_await QtConcurrent::run([decode, observer, &endpoint, body, contentType, status] {
            return runDecoder(decode, observer, endpoint, body, contentType, status);
        });
    }
    co_return runDecoder(decode, observer, endpoint, body, contentType, status);
}

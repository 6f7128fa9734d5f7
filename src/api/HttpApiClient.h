#pragma once

#include "api/ApiClient.h"

#include <QUrl>

class QNetworkAccessManager;

// ApiClient over HTTP with Qt Network. Each call opens its own connection and
// asks the server to close it after the answer; redirects of a POST are not
// followed (any status but the accepted ones fails). The four long answers
// are decoded and mapped on QtConcurrent workers, all others on the caller's
// thread.
class HttpApiClient : public ApiClient
{
    Q_OBJECT
public:
    // `serverBase` is the service's address; endpoints are below "/tonvela/".
    explicit HttpApiClient(const QUrl &serverBase, QObject *parent = nullptr);
    ~HttpApiClient() override;

    QUrl serverBase() const { return m_base; }
    QUrl endpointUrl(const ApiEndpoint &endpoint) const;

    // Called, on the thread that decodes, for every answer decoded (tests use
    // it to see which thread did the work).
    void setDecodeObserver(std::function<void(const ApiEndpoint &)> observer);

protected:
    QCoro::Task<ApiResult<std::any>> exchange(const ApiEndpoint &endpoint, QJsonObject params,
                                              AnswerDecoder decode) override;

private:
    QNetworkAccessManager *m_nam;
    QUrl m_base;
    std::function<void(const ApiEndpoint &)> m_decodeObserver;
};

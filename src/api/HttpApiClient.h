#pragma once

#include "api/ApiClient.h"

#include <QUrl>

class QNetworkAccessManager;

// The transport of ApiClient over HTTP with Qt Network. Each call opens its
// own connection and asks the server to close it after the answer; redirects
// of a POST are not followed (the status rule in ApiClient then refuses the
// answer).
class HttpApiClient : public ApiClient
{
    Q_OBJECT
public:
    // `serverBase` is the service's address; endpoints are below "/tonvela/".
    explicit HttpApiClient(const QUrl &serverBase, QObject *parent = nullptr);
    ~HttpApiClient() override;

    QUrl serverBase() const { return m_base; }
    QUrl endpointUrl(const ApiEndpoint &endpoint) const;

protected:
    QCoro::Task<ApiResult<ApiReply>> transport(ApiRequest request) override;

private:
    QUrl urlOf(const QString &path) const;

    QNetworkAccessManager *m_nam;
    QUrl m_base;
};

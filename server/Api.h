#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tvs {

// A refusal that ends the request with this HTTP status and a JSON error body.
struct ApiError
{
    int status;
    QString message;
};

[[noreturn]] void badRequest(const QString &message);

// The "data" object of a request, with typed access that refuses wrong kinds.
class Params
{
public:
    explicit Params(QJsonObject data) : m_data(std::move(data)) {}

    bool has(const QString &key) const;
    QString text(const QString &key) const;
    std::optional<QString> optText(const QString &key) const;
    // A JSON integer or its decimal text.
    qint64 integer(const QString &key) const;
    std::optional<qint64> optInteger(const QString &key) const;
    // Lower-cased e-mail; empty when signed out (absent, null or the text "null").
    QString email(const QString &key = QStringLiteral("email")) const;
    const QJsonObject &object() const { return m_data; }

private:
    QJsonObject m_data;
};

struct Ctx
{
    // Public address of this service, no trailing slash; media addresses start with it.
    QString base;
    std::string remote;
};

enum class Method { Get, Post };
using Handler = std::function<QJsonObject(const Params &, const Ctx &)>;

void addEndpoint(httplib::Server &server, const char *name, Method method, Handler handler);
void setJson(httplib::Response &res, int status, const QJsonObject &body);
QJsonObject errorBody(const QString &message);
QJsonObject statusBody(const char *status, const QString &message = {});

Ctx contextFor(const httplib::Request &req);

// Case-folded, accents removed: the form titles are searched in.
QString foldForSearch(const QString &text);
// Local media paths ("/media/...") become addresses on this service.
QString publicUrl(const Ctx &ctx, const std::string &stored);
QString qs(const std::string &s);
std::string ss(const QString &s);
qint64 nowSeconds();

} // namespace tvs

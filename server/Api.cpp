/*
 * Turns HTTP requests into typed handler calls and the results back into JSON. The wrapper made by
 * addEndpoint() takes the "data" object of a POST body into Params, builds a Ctx with contextFor()
 * and sends what the handler returns through setJson(). Params accessors and handlers refuse by
 * throwing ApiError, which that wrapper catches, so a refusal deep inside a handler still becomes
 * a JSON error. The process-wide Config and the text, time and search helpers live here too.
 */
#include "Api.h"
#include "Config.h"
#include "Db.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonDocument>

#include <exception>

namespace tvs {

// One object for the whole process, built on the first call and handed out by mutable reference,
// so a change made through it is seen by every later caller.
Config &config()
{
    static Config c;
    return c;
}

void badRequest(const QString &message)
{
    throw ApiError{400, message};
}

namespace {

QString kindError(const QString &key, const char *want)
{
    return QStringLiteral("Campo \"%1\" inválido: esperado %2").arg(key, QString::fromUtf8(want));
}

// Reports failure through ok, which is set on every path; the result is empty exactly when ok is
// false. Booleans, arrays and objects fall through to the refusal at the end.
std::optional<qint64> toInteger(const QJsonValue &v, bool *ok)
{
    *ok = true;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A fraction such as 2.5 is refused, not rounded. The 9.0e15 bound stays under 2^53 (about
        // 9.007e15), up to which a double holds every whole number exactly.
        if (d != double(qint64(d)) || d > 9.0e15 || d < -9.0e15) {
            *ok = false;
            return std::nullopt;
        }
        return qint64(d);
    }
    if (v.isString()) {
        bool parsed = false;
        // Text is read in base 10 over the full 64-bit range: " 42 " gives 42, while "", "4.0" and
        // "0x10" fail.
        const qint64 n = v.toString().trimmed().toLongLong(&parsed, 10);
        if (!parsed) {
            *ok = false;
            return std::nullopt;
        }
        return n;
    }
    *ok = false;
    return std::nullopt;
}

} // namespace

// A JSON null counts as absent, as it does in optText() and optInteger().
bool Params::has(const QString &key) const
{
    return m_data.contains(key) && !m_data.value(key).isNull();
}

QString Params::text(const QString &key) const
{
    auto v = optText(key);
    if (!v)
        badRequest(QStringLiteral("Campo \"%1\" ausente").arg(key));
    return *v;
}

// Empty only for an absent or null field. An empty string is returned as a value, and a number or
// other kind is refused with 400, never converted.
std::optional<QString> Params::optText(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        badRequest(kindError(key, "texto"));
    return v.toString();
}

qint64 Params::integer(const QString &key) const
{
    auto v = optInteger(key);
    if (!v)
        badRequest(QStringLiteral("Campo \"%1\" ausente").arg(key));
    return *v;
}

std::optional<qint64> Params::optInteger(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    bool ok = false;
    auto n = toInteger(v, &ok);
    if (!ok)
        badRequest(kindError(key, "número inteiro"));
    return n;
}

QString Params::email(const QString &key) const
{
    const auto v = optText(key);
    if (!v)
        return {};
    const QString e = v->trimmed().toLower();
    // An over-long address reads as signed out instead of raising an error; a value that is not
    // text is still refused by optText().
    if (e == u"null" || e.size() > 254)
        return {};
    return e;
}

QJsonObject errorBody(const QString &message)
{
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("message"), message}};
}

QJsonObject statusBody(const char *status, const QString &message)
{
    // The message key is left out when there is no text, so the body is then just {"status": ...}.
    QJsonObject o{{QStringLiteral("status"), QLatin1String(status)}};
    if (!message.isEmpty())
        o.insert(QStringLiteral("message"), message);
    return o;
}

void setJson(httplib::Response &res, int status, const QJsonObject &body)
{
    res.status = status;
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    res.set_content(bytes.constData(), size_t(bytes.size()), "application/json; charset=utf-8");
}

// Chooses the base of generated addresses in this order: the configured public URL, the Host
// header when listening on every interface, then the listening address itself.
Ctx contextFor(const httplib::Request &req)
{
    Ctx ctx;
    ctx.remote = req.remote_addr;
    const Config &c = config();
    if (!c.publicUrl.empty()) {
        ctx.base = qs(c.publicUrl);
    } else if (c.address == "0.0.0.0" || c.address == "::") {
        // Bound to every interface: answer with the name the caller used.
        const std::string host = req.get_header_value("Host");
        const bool plain = !host.empty() && host.size() < 256 &&
                           host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
                               std::string::npos;
        ctx.base = plain ? QStringLiteral("http://") + qs(host)
                         : QStringLiteral("http://127.0.0.1:%1").arg(c.port);
    } else {
        const bool v6 = c.address.find(':') != std::string::npos;
        ctx.base = v6 ? QStringLiteral("http://[%1]:%2").arg(qs(c.address)).arg(c.port)
                      : QStringLiteral("http://%1:%2").arg(qs(c.address)).arg(c.port);
    }
    return ctx;
}

void addEndpoint(httplib::Server &server, const char *name, Method method, Handler handler)
{
    const std::string path = std::string("/tonvela/") + name;
    // The handler and method are captured by copy because the server calls this lambda long after
    // addEndpoint() has returned.
    auto run = [handler, method](const httplib::Request &req, httplib::Response &res) {
        try {
            // Stays empty for a GET endpoint, whose handler therefore sees every field as absent.
            QJsonObject data;
            if (method == Method::Post) {
                // The body is read whatever its declared type: both sending styles carry JSON text.
                QJsonParseError err{};
                const QJsonDocument doc =
                    QJsonDocument::fromJson(QByteArray::fromRawData(req.body.data(), qsizetype(req.body.size())), &err);
                if (err.error != QJsonParseError::NoError)
                    badRequest(QStringLiteral("Corpo da requisição não é JSON válido"));
                if (!doc.isObject())
                    badRequest(QStringLiteral("Corpo da requisição deve ser um objeto JSON"));
                const QJsonValue d = doc.object().value(QStringLiteral("data"));
                if (!d.isObject())
                    badRequest(QStringLiteral("Campo \"data\" ausente ou não é um objeto"));
                data = d.toObject();
            }
            const Ctx ctx = contextFor(req);
            // The handler finishes before setJson() starts, so an exception from it leaves no
            // half-written answer. A refusal may itself carry status 200, as the account refusals
            // do, so clients must read "status" in the body.
            setJson(res, 200, handler(Params(data), ctx));
        } catch (const ApiError &e) {
            // ApiError does not derive from std::exception and needs this catch of its own. Its
            // message goes to the client, while the details of the failures below go only to
            // stderr.
            setJson(res, e.status, errorBody(e.message));
        } catch (const DbError &e) {
            fprintf(stderr, "database error: %s\n", e.what());
            setJson(res, 500, errorBody(QStringLiteral("Erro interno do servidor")));
        } catch (const std::exception &e) {
            fprintf(stderr, "request failed: %s\n", e.what());
            setJson(res, 500, errorBody(QStringLiteral("Erro interno do servidor")));
        }
    };
    auto wrongMethod = [method](const httplib::Request &, httplib::Response &res) {
        res.set_header("Allow", method == Method::Get ? "GET" : "POST");
        setJson(res, 405, errorBody(QStringLiteral("Método não permitido")));
    };
    // The other verb is registered as well, so it gets a JSON 405 with an Allow header.
    if (method == Method::Get) {
        server.Get(path, run);
        server.Post(path, wrongMethod);
    } else {
        server.Post(path, run);
        server.Get(path, wrongMethod);
    }
}

QString foldForSearch(const QString &text)
{
    // Decomposition splits "ã" into "a" and a combining tilde, which the loop drops; folding and
    // simplified() then turn " São  Paulo " into "sao paulo". Both sides of a comparison must pass
    // through here to match.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded().simplified();
}

QString publicUrl(const Ctx &ctx, const std::string &stored)
{
    // Joined without adding a slash, since the stored path brings its own and the base has none at
    // its end. Other values, the empty one included, pass unchanged.
    if (!stored.empty() && stored.front() == '/')
        return ctx.base + qs(stored);
    return qs(stored);
}

QString qs(const std::string &s)
{
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string ss(const QString &s)
{
    return s.toUtf8().toStdString();
}

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace tvs

// A stand-in for Google's sign-in on this service: the authorization-code flow
// with PKCE that a native app runs through the system browser with a loopback
// redirect, plus the user-information call and ID tokens signed here.
#include "Google.h"
#include "Api.h"
#include "Config.h"
#include "Crypto.h"
#include "Endpoints.h"
#include "Schema.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>
#include <QCryptographicHash>
#include <QJsonArray>

#include <map>
#include <mutex>

namespace tvs {

namespace {

// Written into ID tokens and the discovery document, and required again by verifyIdToken(), so
// changing it refuses tokens already issued.
const char *const kIssuer = "tonvela-server/google-stand-in";
// Seconds. A code made at 1000 expires at 1120 and, because dropExpired() compares with <, still
// works at 1120 and is gone at 1121.
constexpr qint64 kCodeLifetime = 120;
// Seconds, for access tokens and ID tokens alike. It is also the longest lifetime verifyIdToken()
// accepts, so lowering it refuses tokens issued under the old value.
constexpr qint64 kTokenLifetime = 3600;

struct Account
{
    const char *subject;
    const char *email;
    const char *name; // empty: a profile without a name
};

// Grants and issued tokens keep pointers into this table, which is sound because it lives as long
// as the process. The first row is the default for prompt=none, so the order matters.
const Account kAccounts[] = {
    {"100000000000000000001", "ana.ribeiro@example.com", "Ana Ribeiro"},
    {"100000000000000000002", "carlos.mendes@example.com", "Carlos Mendes"},
    {"100000000000000000003", "semnome@example.com", ""},
};

// Matches without regard to case and returns a pointer into kAccounts, or null when no row has the
// address.
const Account *accountByEmail(const QString &email)
{
    for (const Account &a : kAccounts)
        if (email.compare(QLatin1String(a.email), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

// What approve() ties to a code. token() compares the client id, redirect address and challenge
// with the exchange request, and copies the scope and nonce into its answer.
struct Grant
{
    const Account *account;
    QString clientId, redirectUri, challenge, nonce, scope;
    qint64 expires;
};

struct Issued
{
    const Account *account;
    qint64 expires;
};

// Guards g_codes and g_tokens. Handlers hold it only around map access and build their answers
// after letting go.
std::mutex g_mutex;
std::map<QString, Grant> g_codes;
std::map<QString, Issued> g_tokens;
// The raw HMAC key. It is read without g_mutex, so loadSigningSecret() has to finish before
// requests are served.
QByteArray g_secret;

// The caller must hold g_mutex. No timer clears the maps: approve(), token() and userInfo() call
// this first, so an entry they then find has not expired.
void dropExpired(qint64 now)
{
    for (auto it = g_codes.begin(); it != g_codes.end();)
        it = it->second.expires < now ? g_codes.erase(it) : std::next(it);
    for (auto it = g_tokens.begin(); it != g_tokens.end();)
        it = it->second.expires < now ? g_tokens.erase(it) : std::next(it);
}

// Only loopback redirects: a native app listens on 127.0.0.1 or [::1] (or localhost).
bool loopbackRedirect(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"http" || !url.fragment().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host();
    return host == u"127.0.0.1" || host == u"::1" || host == u"localhost";
}

QByteArray jsonBytes(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Builds header.claims.signature, with the HMAC taken over the encoded text of the first two
// parts. verifyIdToken() recomputes it over the same received text, so the order of the JSON keys
// does not matter.
QString signIdToken(const Account &a, const QString &clientId, const QString &nonce)
{
    const qint64 now = nowSeconds();
    QJsonObject claims{{QStringLiteral("iss"), QLatin1String(kIssuer)},
                       {QStringLiteral("aud"), clientId},
                       {QStringLiteral("azp"), clientId},
                       {QStringLiteral("sub"), QLatin1String(a.subject)},
                       {QStringLiteral("email"), QLatin1String(a.email)},
                       {QStringLiteral("email_verified"), true},
                       {QStringLiteral("iat"), now},
                       {QStringLiteral("exp"), now + kTokenLifetime}};
    // An account without a name gets no claim at all rather than an empty one.
    if (*a.name)
        claims.insert(QStringLiteral("name"), QString::fromUtf8(a.name));
    // The nonce goes back as the app sent it in the authorization request, letting the app tie the
    // token to its own sign-in.
    if (!nonce.isEmpty())
        claims.insert(QStringLiteral("nonce"), nonce);
    const QByteArray head = base64Url(jsonBytes(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                                            {QStringLiteral("typ"), QStringLiteral("JWT")}}));
    const QByteArray body = base64Url(jsonBytes(claims));
    const QByteArray signingInput = head + '.' + body;
    return QString::fromLatin1(signingInput + '.' + base64Url(hmacSha256(g_secret, signingInput)));
}

QString html(const QString &s)
{
    return s.toHtmlEscaped();
}

// Escapes the title but inserts the body as it is, so callers must pass finished HTML and escape
// the values they put in it.
void page(httplib::Response &res, int status, const QString &title, const QString &body)
{
    res.status = status;
    const QString doc = QStringLiteral("<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                                       "<meta name=\"viewport\" content=\"width=device-width\"><title>") +
                        html(title) +
                        QStringLiteral("</title><style>body{font-family:sans-serif;max-width:28em;margin:3em auto}"
                                       "button{display:block;width:100%;margin:.5em 0;padding:.8em;font-size:1em;"
                                       "text-align:left}</style></head><body><h1>") +
                        html(title) + QStringLiteral("</h1>") + body + QStringLiteral("</body></html>");
    res.set_content(ss(doc), "text/html; charset=utf-8");
}

struct AuthRequest
{
    QString clientId, redirectUri, responseType, scope, state, challenge, method, nonce, loginHint, prompt;
};

// Serves both the GET query and the posted form, because httplib puts form fields among the
// request parameters. A missing parameter becomes an empty string. The values fill AuthRequest by
// position, so their order must match its field list.
AuthRequest readAuth(const httplib::Request &req)
{
    auto v = [&req](const char *k) { return qs(req.get_param_value(k)); };
    return AuthRequest{v("client_id"), v("redirect_uri"), v("response_type"), v("scope"), v("state"),
                       v("code_challenge"), v("code_challenge_method"), v("nonce"), v("login_hint"),
                       v("prompt")};
}

void redirectWith(httplib::Response &res, const AuthRequest &a, const QList<std::pair<QString, QString>> &items)
{
    QUrl url(a.redirectUri);
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    auto add = [&query](const QString &k, const QString &v) {
        if (!query.isEmpty())
            query += '&';
        // Keys and values are encoded one by one, so a & or + inside a state reaches the app
        // intact; a+b travels as a%2Bb.
        query += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
    };
    for (const auto &[k, v] : items)
        add(k, v);
    if (!a.state.isEmpty())
        add(QStringLiteral("state"), a.state);
    url.setQuery(QString::fromLatin1(query));
    res.set_redirect(ss(url.toString(QUrl::FullyEncoded)), 302);
}

// Errors that cannot go back to the app are shown here; the rest travel in the redirect.
bool checkAuth(httplib::Response &res, const AuthRequest &a)
{
    // The client id and redirect address are checked before the first redirectWith() below,
    // because until then there is no accepted address to send an error to. On false the response
    // is already filled in and the caller just returns.
    if (a.clientId != config().googleClientId) {
        page(res, 400, QStringLiteral("Erro 400: invalid_client"),
             QStringLiteral("<p>Este aplicativo não está registrado (client_id desconhecido).</p>"));
        return false;
    }
    if (!loopbackRedirect(a.redirectUri)) {
        page(res, 400, QStringLiteral("Erro 400: redirect_uri_mismatch"),
             QStringLiteral("<p>O endereço de retorno precisa ser http://127.0.0.1 ou http://[::1] deste "
                            "computador.</p>"));
        return false;
    }
    if (a.responseType != u"code") {
        redirectWith(res, a, {{QStringLiteral("error"), QStringLiteral("unsupported_response_type")}});
        return false;
    }
    // A 32-byte SHA-256 digest takes 43 characters in unpadded base64, so a shorter challenge
    // cannot hold one. A missing method is refused as well, since only S256 is accepted.
    if (a.challenge.size() < 43 || a.challenge.size() > 128 || a.method != u"S256") {
        redirectWith(res, a, {{QStringLiteral("error"), QStringLiteral("invalid_request")},
                              {QStringLiteral("error_description"),
                               QStringLiteral("PKCE with code_challenge_method=S256 is required")}});
        return false;
    }
    return true;
}

// Ends a successful choice of account: stores a fresh code with everything token() will check,
// then sends the browser back to the app with it. The grant is stored before the redirect is
// written, so the code is known by the time the app can use it.
void approve(httplib::Response &res, const AuthRequest &a, const Account &account)
{
    const QString code = randomToken();
    {
        std::lock_guard lock(g_mutex);
        const qint64 now = nowSeconds();
        dropExpired(now);
        g_codes[code] = Grant{&account, a.clientId, a.redirectUri, a.challenge, a.nonce, a.scope, now + kCodeLifetime};
    }
    redirectWith(res, a, {{QStringLiteral("code"), code}});
}

void authorize(const httplib::Request &req, httplib::Response &res)
{
    const AuthRequest a = readAuth(req);
    if (!checkAuth(res, a))
        return;
    // prompt=none approves at once (automated tests): the hinted account, else the first.
    if (a.prompt == u"none") {
        // A hint that matches no account gives null and then login_required; it does not fall back
        // to the first account.
        const Account *acc = a.loginHint.isEmpty() ? &kAccounts[0] : accountByEmail(a.loginHint);
        if (!acc)
            return redirectWith(res, a, {{QStringLiteral("error"), QStringLiteral("login_required")}});
        return approve(res, a, *acc);
    }
    // The whole request travels through the form in hidden fields, so no state is kept here
    // between showing the page and the click. The prompt and login hint are left out because
    // approveForm() does not use them.
    QString hidden;
    const std::pair<const char *, const QString *> fields[] = {
        {"client_id", &a.clientId}, {"redirect_uri", &a.redirectUri}, {"response_type", &a.responseType},
        {"scope", &a.scope},        {"state", &a.state},              {"code_challenge", &a.challenge},
        {"code_challenge_method", &a.method}, {"nonce", &a.nonce}};
    for (const auto &[k, v] : fields)
        hidden += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(QLatin1String(k), html(*v));
    QString body = QStringLiteral("<p>Escolha uma conta para continuar no Tonvela</p>");
    for (const Account &acc : kAccounts) {
        // This is already HTML, with the address escaped and the angle brackets written as
        // entities, so it goes into the button unchanged. An account without a name shows only its
        // address.
        const QString label = *acc.name ? QString::fromUtf8(acc.name) + QStringLiteral(" &lt;") +
                                              html(QLatin1String(acc.email)) + QStringLiteral("&gt;")
                                        : html(QLatin1String(acc.email));
        // The arg() call binds to the last literal only, not to the hidden fields, so percent
        // signs in the request values are left alone.
        body += QStringLiteral("<form method=\"post\" action=\"/o/oauth2/v2/auth/approve\">") + hidden +
                QStringLiteral("<input type=\"hidden\" name=\"account\" value=\"%1\"><button type=\"submit\">%2"
                               "</button></form>")
                    .arg(html(QLatin1String(acc.email)), label);
    }
    // Cancelling posts an empty account, which approveForm() turns into access_denied.
    body += QStringLiteral("<form method=\"post\" action=\"/o/oauth2/v2/auth/approve\">") + hidden +
            QStringLiteral("<input type=\"hidden\" name=\"account\" value=\"\"><button type=\"submit\">Cancelar"
                           "</button></form>");
    page(res, 200, QStringLiteral("Fazer login com o Google"), body);
}

void approveForm(const httplib::Request &req, httplib::Response &res)
{
    // The fields come back from the browser, so they go through the same checks as the first
    // request before a code is made.
    const AuthRequest a = readAuth(req);
    if (!checkAuth(res, a))
        return;
    const QString email = qs(req.get_param_value("account"));
    if (email.isEmpty())
        return redirectWith(res, a, {{QStringLiteral("error"), QStringLiteral("access_denied")}});
    const Account *acc = accountByEmail(email);
    if (!acc)
        return redirectWith(res, a, {{QStringLiteral("error"), QStringLiteral("access_denied")}});
    approve(res, a, *acc);
}

void oauthError(httplib::Response &res, int status, const char *error, const QString &description)
{
    setJson(res, status,
            QJsonObject{{QStringLiteral("error"), QLatin1String(error)},
                        {QStringLiteral("error_description"), description}});
}

// Accepts 43 to 128 characters from ASCII letters, digits and - . _ ~. The test against 128 is
// needed because isLetterOrNumber() also accepts letters such as é; it also means toLatin1() in
// token() loses nothing.
bool validVerifier(const QString &v)
{
    if (v.size() < 43 || v.size() > 128)
        return false;
    for (const QChar c : v)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'.' && c != u'_' && c != u'~')
            return false;
    return true;
}

// Exchanges a code for an access token and an ID token. The grant is copied out and erased under
// the lock, then checked as a local copy, so two requests with the same code cannot both succeed.
void token(const httplib::Request &req, httplib::Response &res)
{
    auto v = [&req](const char *k) { return qs(req.get_param_value(k)); };
    if (v("grant_type") != u"authorization_code")
        return oauthError(res, 400, "unsupported_grant_type", QStringLiteral("only authorization_code"));
    const QString code = v("code");
    const QString verifier = v("code_verifier");
    Grant grant;
    {
        std::lock_guard lock(g_mutex);
        // Expired codes go first, so one that is too old gets the same answer as one that was
        // never issued.
        dropExpired(nowSeconds());
        auto it = g_codes.find(code);
        if (it == g_codes.end())
            return oauthError(res, 400, "invalid_grant", QStringLiteral("unknown or expired code"));
        grant = it->second;
        g_codes.erase(it); // a code is good for one exchange only
    }
    // The code is already erased when these checks run, so a wrong client id, redirect address or
    // verifier uses it up and the app has to start the sign-in again.
    if (v("client_id") != grant.clientId)
        return oauthError(res, 400, "invalid_client", QStringLiteral("client_id does not match"));
    if (v("redirect_uri") != grant.redirectUri)
        return oauthError(res, 400, "invalid_grant", QStringLiteral("redirect_uri does not match"));
    if (!validVerifier(verifier))
        return oauthError(res, 400, "invalid_grant", QStringLiteral("code_verifier missing or malformed"));
    // Proves that the caller began this sign-in: the challenge stored at authorization must equal
    // the base64url SHA-256 of the verifier sent now.
    const QByteArray computed = base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
    if (!constantTimeEquals(computed, grant.challenge.toLatin1()))
        return oauthError(res, 400, "invalid_grant", QStringLiteral("code_verifier does not match"));

    const QString access = randomToken();
    {
        std::lock_guard lock(g_mutex);
        g_tokens[access] = Issued{grant.account, nowSeconds() + kTokenLifetime};
    }
    // The answer carries tokens, so neither the client nor a proxy in between may cache it.
    res.set_header("Cache-Control", "no-store");
    setJson(res, 200,
            QJsonObject{{QStringLiteral("access_token"), access},
                        {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                        {QStringLiteral("expires_in"), kTokenLifetime},
                        {QStringLiteral("scope"), grant.scope},
                        {QStringLiteral("id_token"), signIdToken(*grant.account, grant.clientId, grant.nonce)}});
}

void userInfo(const httplib::Request &req, httplib::Response &res)
{
    QString access = qs(req.get_param_value("access_token"));
    const std::string auth = req.get_header_value("Authorization");
    // rfind with position 0 tests for a prefix, and substr(7) skips the seven characters of
    // "Bearer ". The header wins over the access_token parameter when both are sent.
    if (auth.rfind("Bearer ", 0) == 0)
        access = qs(auth.substr(7));
    // Points into kAccounts, not into g_tokens, so it stays good after the lock is released.
    const Account *acc = nullptr;
    {
        std::lock_guard lock(g_mutex);
        dropExpired(nowSeconds());
        auto it = g_tokens.find(access);
        if (it != g_tokens.end())
            acc = it->second.account;
    }
    if (!acc) {
        res.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        return oauthError(res, 401, "invalid_token", QStringLiteral("unknown or expired access token"));
    }
    QJsonObject o{{QStringLiteral("sub"), QLatin1String(acc->subject)},
                  {QStringLiteral("email"), QLatin1String(acc->email)},
                  {QStringLiteral("email_verified"), true}};
    if (*acc->name)
        o.insert(QStringLiteral("name"), QString::fromUtf8(acc->name));
    setJson(res, 200, o);
}

// The endpoint addresses are built on the base of the current request. The paths are repeated by
// hand in registerGoogle(), so the two must change together.
void discovery(const httplib::Request &req, httplib::Response &res)
{
    const QString base = contextFor(req).base;
    setJson(res, 200,
            QJsonObject{{QStringLiteral("issuer"), QLatin1String(kIssuer)},
                        {QStringLiteral("authorization_endpoint"), QString(base + QStringLiteral("/o/oauth2/v2/auth"))},
                        {QStringLiteral("token_endpoint"), QString(base + QStringLiteral("/token"))},
                        {QStringLiteral("userinfo_endpoint"), QString(base + QStringLiteral("/oauth2/v3/userinfo"))},
                        {QStringLiteral("response_types_supported"), QJsonArray{QStringLiteral("code")}},
                        {QStringLiteral("code_challenge_methods_supported"), QJsonArray{QStringLiteral("S256")}},
                        {QStringLiteral("id_token_signing_alg_values_supported"),
                         QJsonArray{QStringLiteral("HS256")}}});
}

} // namespace

// The key is kept as hex text, 32 bytes as 64 characters, and turned back into bytes for signing.
// It is stored when first made, so ID tokens signed before a restart still verify after it.
void loadSigningSecret()
{
    auto stored = metaValue("id_token_secret");
    if (!stored) {
        stored = randomBytes(32).toHex().toStdString();
        setMetaValue("id_token_secret", *stored);
    }
    g_secret = QByteArray::fromHex(QByteArray::fromStdString(*stored));
}

// Checks shape, signature, issuer, audience, times and e-mail status in that order, so no claim is
// relied on until the signature has matched. `why` must point to a string; it is written only on
// refusal.
std::optional<IdClaims> verifyIdToken(const QString &token, QString *why)
{
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3) {
        *why = QStringLiteral("token malformado");
        return std::nullopt;
    }
    bool ok1 = false, ok2 = false, ok3 = false;
    const QByteArray head = fromBase64Url(parts[0], &ok1);
    const QByteArray body = fromBase64Url(parts[1], &ok2);
    const QByteArray sig = fromBase64Url(parts[2], &ok3);
    // fromJson() gives an empty object for text that is not a JSON object, so the isEmpty() tests
    // below also catch broken JSON.
    const QJsonObject h = QJsonDocument::fromJson(head).object();
    const QJsonObject c = QJsonDocument::fromJson(body).object();
    if (!ok1 || !ok2 || !ok3 || h.isEmpty() || c.isEmpty()) {
        *why = QStringLiteral("token malformado");
        return std::nullopt;
    }
    // The algorithm is fixed here, never taken from the token.
    if (h.value(QStringLiteral("alg")).toString() != u"HS256" ||
        !constantTimeEquals(sig, hmacSha256(g_secret, parts[0] + '.' + parts[1]))) {
        *why = QStringLiteral("assinatura inválida");
        return std::nullopt;
    }
    if (c.value(QStringLiteral("iss")).toString() != QLatin1String(kIssuer)) {
        *why = QStringLiteral("emissor inválido");
        return std::nullopt;
    }
    // The aud claim may be one string or a list; a list passes when our client id is among its
    // entries. Any other type turns into an empty array and is refused.
    const QJsonValue aud = c.value(QStringLiteral("aud"));
    const bool audOk = aud.isString() ? aud.toString() == config().googleClientId
                                      : aud.toArray().contains(config().googleClientId);
    if (!audOk) {
        *why = QStringLiteral("token emitido para outro aplicativo");
        return std::nullopt;
    }
    // Tokens are checked against the clock with a minute of slack, and may not
    // live longer than the ones issued here: a leaked long-lived token stays
    // refused even with a valid signature.
    constexpr qint64 kSkew = 60;
    const qint64 now = nowSeconds();
    const QJsonValue iatValue = c.value(QStringLiteral("iat"));
    const QJsonValue expValue = c.value(QStringLiteral("exp"));
    // A missing or non-numeric time becomes 0, which the <= 0 tests below refuse.
    const qint64 iat = iatValue.isDouble() ? qint64(iatValue.toDouble()) : 0;
    const qint64 exp = expValue.isDouble() ? qint64(expValue.toDouble()) : 0;
    // With exp at 4600 the token is accepted up to 4660 and refused from 4661.
    if (exp <= 0 || now > exp + kSkew) {
        *why = QStringLiteral("token expirado");
        return std::nullopt;
    }
    if (iat <= 0 || iat > now + kSkew) {
        *why = QStringLiteral("data de emissão inválida");
        return std::nullopt;
    }
    // Tokens from signIdToken() last exactly 3600 seconds and pass; one of 3601 does not. The
    // clock slack is not added here.
    if (exp - iat > kTokenLifetime) {
        *why = QStringLiteral("validade longa demais");
        return std::nullopt;
    }
    // Three states: true, false, and empty when the token does not say. Types other than boolean
    // or text are refused, except null, which counts as not saying.
    std::optional<bool> verified;
    const QJsonValue v = c.value(QStringLiteral("email_verified"));
    if (v.isBool())
        verified = v.toBool();
    else if (v.isString()) // some issuers send it as text
        verified = v.toString() == u"true";
    else if (!v.isUndefined() && !v.isNull()) {
        *why = QStringLiteral("token malformado");
        return std::nullopt;
    }
    // An empty optional does not equal false, so only an explicit denial is refused here; a token
    // that does not say passes, with emailVerified left empty for the caller to judge.
    if (verified == false) {
        *why = QStringLiteral("o e-mail da conta Google não foi verificado");
        return std::nullopt;
    }
    // Missing subject, e-mail or name claims come out as empty strings and are not refused here.
    return IdClaims{c.value(QStringLiteral("sub")).toString(), c.value(QStringLiteral("email")).toString(),
                    c.value(QStringLiteral("name")).toString(), verified};
}

void registerGoogle(httplib::Server &server)
{
    // This path and the approve path are also written into discovery() and the account form.
    server.Get("/o/oauth2/v2/auth", authorize);
    server.Post("/o/oauth2/v2/auth/approve", approveForm);
    server.Post("/token", token);
    server.Get("/oauth2/v3/userinfo", userInfo);
    server.Get("/.well-known/openid-configuration", discovery);
}

} // namespace tvs

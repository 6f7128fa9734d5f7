/*
 * Runs one browser sign-in at a time as a coroutine driven by signals. authorize() builds a
 * loopback handler and an OAuth flow, calls grant() and sleeps until attemptEnded. The browser's
 * answer reaches onCallback(), the token reply reaches onReplyFinished(), and a granted flow
 * reaches onGranted(), which checks the nonce. Failures and success alike go through finish(),
 * which stores m_result, tears down the handler and flow, and wakes authorize(). The access token
 * can then be given to profileFromAccessToken(), a separate request on the same network manager.
 */
#include "accounts/GoogleSignIn.h"

#include "shell/DeploymentSettings.h"
#include "shell/Logging.h"
#include "shell/SignalOrGone.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// Unpadded because PKCE allows no "=" in a verifier or a challenge.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// What the browser shows once it has handed the answer back.
const char *const kBackToProgram = "<!doctype html><html lang=\"pt-BR\"><meta charset=\"utf-8\">"
                                   "<title>Tonvela</title><p>Pronto. Você já pode voltar ao Tonvela.</p></html>";

} // namespace

GoogleSignIn::GoogleSignIn(const DeploymentSettings &settings, QObject *parent)
    : QObject(parent), m_authUrl(settings.googleAuthUrl), m_tokenUrl(settings.googleTokenUrl),
      m_userInfoUrl(settings.googleUserInfoUrl), m_clientId(settings.googleClientId),
      m_nam(new QNetworkAccessManager(this))
{
    // A redirect is not followed, so the code, verifier or bearer token is not sent on to another
    // address.
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Fires for user-information replies as well; onReplyFinished() sorts them out by address.
    connect(m_nam, &QNetworkAccessManager::finished, this, &GoogleSignIn::onReplyFinished);
}

GoogleSignIn::~GoogleSignIn()
{
    // A waiting authorize() ends now, with nothing.
    if (m_running)
        finish(std::nullopt, "closed");
}

// Every 3 bytes become 4 characters, so 24 bytes give 32 characters and 48 give 64.
QString GoogleSignIn::randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toBase64(kBase64Url));
}

QString GoogleSignIn::challengeFor(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256).toBase64(kBase64Url));
}

// An unreadable token yields an empty text, which cannot equal the 32-character m_nonce, so
// onGranted() rejects it as a mismatch.
QString GoogleSignIn::nonceOf(const QString &idToken)
{
    const QList<QStringView> parts = QStringView(idToken).split(u'.');
    if (parts.size() != 3)
        return {};
    const auto payload = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(), kBase64Url);
    if (!payload)
        return {};
    return QJsonDocument::fromJson(*payload).object().value(QLatin1String("nonce")).toString();
}

quint16 GoogleSignIn::port() const
{
    return m_handler && m_handler->isListening() ? m_handler->port() : 0;
}

QCoro::Task<std::optional<GoogleSignIn::Tokens>> GoogleSignIn::authorize()
{
    // A second call gets nothing at once and leaves the running attempt untouched.
    if (m_running)
        co_return std::nullopt;
    // The object may be destroyed while the coroutine sleeps; this tells it afterwards whether
    // members may still be read.
    QPointer<GoogleSignIn> self(this);
    m_running = true;
    m_callbackSeen = false;
    m_result.reset();
    m_state = randomText(24);
    m_nonce = randomText(24);
    m_verifier = randomText(48); // 64 characters, inside PKCE's 43 to 128

    // Port 0 lets the system pick a free one, which port() then reports.
    m_handler = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, this);
    if (!m_handler->isListening()) {
        qCWarning(lcAccounts) << "google = no loopback port";
        finish(std::nullopt, "no port");
        co_return std::nullopt;
    }
    m_handler->setCallbackPath(QStringLiteral("callback"));
    m_handler->setCallbackText(QString::fromUtf8(kBackToProgram));

    m_flow = new QOAuth2AuthorizationCodeFlow(this);
    m_flow->setNetworkAccessManager(m_nam);
    m_flow->setAuthorizationUrl(m_authUrl);
    m_flow->setAccessTokenUrl(m_tokenUrl);
    m_flow->setClientIdentifier(m_clientId);
    m_flow->setScope(QStringLiteral("openid email profile"));
    // Set explicitly so that onCallback() can compare the returned state with the same value.
    m_flow->setState(m_state);
    m_flow->setReplyHandler(m_handler);
    // Qt 6.4 knows nothing of PKCE or the OpenID nonce: they are added here.
    const QString challenge = challengeFor(m_verifier);
    // Called once per stage. The authorization address carries only the hash of the verifier; the
    // verifier itself goes out with the token request, proving that both come from the same
    // program.
    m_flow->setModifyParametersFunction(
        [this, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *params) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                params->insert(QStringLiteral("code_challenge"), challenge);
                params->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                params->insert(QStringLiteral("nonce"), m_nonce);
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                params->insert(QStringLiteral("code_verifier"), m_verifier);
            }
        });
    // Connected before grant(), which may emit this signal before it returns.
    connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl &url) {
        Q_EMIT browserOpened(url);
        if (!QDesktopServices::openUrl(url)) {
            qCWarning(lcAccounts) << "google = the browser did not open";
            finish(std::nullopt, "no browser");
        }
    });
    connect(m_flow, &QAbstractOAuth::granted, this, &GoogleSignIn::onGranted);
    // After the flow's own handling, which ignores a wrong state or a missing code silently.
    connect(m_handler, &QAbstractOAuthReplyHandler::callbackReceived, this, &GoogleSignIn::onCallback);

    m_flow->grant();
    // When the browser fails to open, finish() may already have run inside grant(). attemptEnded
    // has then been emitted, and waiting for it here would never end.
    if (m_running) {
        // Also resumes, to nothing, when the sign-in goes first.
        co_await signalOrGone(this, &GoogleSignIn::attemptEnded);
    }
    if (!self)
        co_return std::nullopt;
    co_return m_result;
}

void GoogleSignIn::cancel()
{
    if (m_running)
        finish(std::nullopt, "cancelled");
}

void GoogleSignIn::onCallback(const QVariantMap &values)
{
    // Only the first callback of an attempt counts; a reloaded browser page changes nothing.
    if (!m_running || m_callbackSeen)
        return;
    m_callbackSeen = true;
    if (values.contains(QStringLiteral("error")))
        return finish(std::nullopt, "refused by the authorization page");
    // A different state means the answer does not belong to this attempt.
    if (values.value(QStringLiteral("state")).toString() != m_state)
        return finish(std::nullopt, "state mismatch");
    if (values.value(QStringLiteral("code")).toString().isEmpty())
        return finish(std::nullopt, "no code");
    // The flow exchanges the code now.
}

void GoogleSignIn::onReplyFinished(QNetworkReply *reply)
{
    // Only the token exchange matters here; a user-information reply must not end the attempt.
    if (!m_running || !m_flow || reply->url() != m_tokenUrl)
        return;
    if (reply->error() != QNetworkReply::NoError)
        return finish(std::nullopt, "token exchange failed");
    // A good exchange is granted by the time the reply's own handlers have run;
    // an answer without tokens is not, and ends here.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the attempt may have ended between the reply and this timer.
        if (m_running && m_flow && m_flow->status() != QAbstractOAuth::Status::Granted)
            finish(std::nullopt, "token answer without tokens");
    });
}

void GoogleSignIn::onGranted()
{
    if (!m_running || !m_flow)
        return;
    const QString access = m_flow->token();
    const QString id = m_flow->extraTokens().value(QStringLiteral("id_token")).toString();
    if (access.isEmpty() || id.isEmpty())
        return finish(std::nullopt, "no access or ID token");
    // Ties the ID token to this attempt: the nonce sent in the authorization address has to come
    // back inside it.
    if (nonceOf(id) != m_nonce)
        return finish(std::nullopt, "nonce mismatch");
    finish(Tokens{access, id}, nullptr);
}

// The single exit of an attempt, where the first caller wins and later ones return at once. `why`
// is logged; null marks success.
void GoogleSignIn::finish(std::optional<Tokens> tokens, const char *why)
{
    if (!m_running)
        return;
    // Cleared before the teardown, so anything that calls finish() again from there does nothing.
    m_running = false;
    m_result = std::move(tokens);
    if (why)
        qCInfo(lcAccounts) << "google = no sign-in:" << why;
    // The port closes now; the objects go once the signal that got here returns.
    if (m_handler) {
        // Disconnected first so that no late signal reaches this object, and deleted later because
        // finish() can be running inside a signal of the handler or flow.
        m_handler->disconnect(this);
        m_handler->close();
        m_handler->deleteLater();
    }
    if (m_flow) {
        m_flow->disconnect(this);
        m_flow->deleteLater();
    }
    m_verifier.clear();
    // Comes last: the woken authorize() reads m_result, and a listener may destroy this object.
    Q_EMIT attemptEnded();
}

QCoro::Task<std::optional<GoogleSignIn::Profile>> GoogleSignIn::profileFromAccessToken(const QString &accessToken)
{
    QNetworkRequest request(m_userInfoUrl);
    // In a header, not the query: addresses end up in logs, headers do not.
    request.setRawHeader("Authorization", "Bearer " + accessToken.toLatin1());
    QPointer<GoogleSignIn> self(this);
    // Guarded like `self`, since the reply can vanish during the wait.
    QPointer<QNetworkReply> reply = m_nam->get(request);
    const bool finished = co_await replyFinished(reply.data());
    // Deletion waits for the event loop, so the reply can still be read below.
    if (reply)
        reply->deleteLater();
    if (!finished || !self || !reply)
        co_return std::nullopt;
    // The status is tested too, because an unfollowed redirect such as 302 is not a network error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qCWarning(lcAccounts) << "userinfo = HTTP" << status << reply->error();
        co_return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (!doc.isObject()) {
        qCWarning(lcAccounts) << "userinfo = not a JSON object";
        co_return std::nullopt;
    }
    const QJsonObject o = doc.object();
    // A null or a number counts as absent, while an empty string is kept as a present, empty
    // value.
    auto text = [&o](const char *key) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    co_return Profile{text("email"), text("name")};
}

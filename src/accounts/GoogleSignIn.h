#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;
struct DeploymentSettings;
namespace QCoro {
template <typename T>
class Task;
}

// Google sign-in as a native program does it: the authorization code flow
// with PKCE (S256) in the user's own browser, the answer coming back to a
// loopback port of this program (127.0.0.1, a port the system picks), a fresh
// state and nonce checked on return, then the token exchange. The addresses
// and the client id are deployment settings. One attempt at a time.
class GoogleSignIn : public QObject
{
    Q_OBJECT
public:
    struct Tokens
    {
        QString accessToken;
        QString idToken;
    };
    struct Profile
    {
        std::optional<QString> email;
        std::optional<QString> name;
    };

    GoogleSignIn(const DeploymentSettings &settings, QObject *parent = nullptr);
    ~GoogleSignIn() override;

    // Opens the browser and waits for the tokens; none when the attempt ends
    // otherwise (cancelled, refused, a wrong state or nonce, no code, a failed
    // token exchange). The loopback port is closed when it returns.
    QCoro::Task<std::optional<Tokens>> authorize();
    // Ends a running attempt (its authorize() gives none) and frees the port.
    void cancel();
    bool running() const { return m_running; }
    // The loopback port of the running attempt; 0 when none listens.
    quint16 port() const;

    // The e-mail and name of the user-information address (absent keys give
    // absent values); none on a failed request, another status or a body that
    // is not a JSON object.
    QCoro::Task<std::optional<Profile>> profileFromAccessToken(const QString &accessToken);

    // Random text of `bytes` random bytes, base64url without padding.
    static QString randomText(int bytes);
    // base64url(SHA-256(verifier)), the S256 challenge.
    static QString challengeFor(const QString &verifier);
    // The "nonce" claim of an ID token's payload (not its signature: the
    // service checks that); empty when unreadable.
    static QString nonceOf(const QString &idToken);

Q_SIGNALS:
    // The address handed to the browser.
    void browserOpened(const QUrl &url);
    void attemptEnded();

private:
    void finish(std::optional<Tokens> tokens, const char *why);
    void onCallback(const QVariantMap &values);
    void onReplyFinished(QNetworkReply *reply);
    void onGranted();

    QUrl m_authUrl;
    QUrl m_tokenUrl;
    QUrl m_userInfoUrl;
    QString m_clientId;
    QNetworkAccessManager *m_nam;
    QPointer<QOAuth2AuthorizationCodeFlow> m_flow;
    QPointer<QOAuthHttpServerReplyHandler> m_handler;
    QString m_state;
    QString m_nonce;
    QString m_verifier;
    bool m_running = false;
    bool m_callbackSeen = false;
    std::optional<Tokens> m_result;
};

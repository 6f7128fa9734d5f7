// Accounts: registration, password sign-in, reset, deletion, session tokens and
// the Google sign-in stand-in (authorization code with PKCE, ID tokens).
#include "ServerHarness.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

namespace {

const QString kClient = QStringLiteral("tonvela-desktop");
// Nothing in these tests listens here. httplib does not follow redirects unless told to, so the
// code is read straight from the Location header.
const QString kRedirect = QStringLiteral("http://127.0.0.1:53682/callback");

// URL-safe Base64 without padding, the form that both PKCE challenges and the parts of a JWT
// require.
QByteArray b64url(const QByteArray &b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Reads the first column of the first row through a separate read-only connection, while the
// server has the same file open. A failed open, a bad statement, no row and a NULL all come back
// as an empty string, so a caller that must tell them apart needs a query whose good answer is not
// empty. The argument is bound to the first placeholder.
QString dbText(const QString &db, const char *sql, const QString &arg)
{
    sqlite3 *h = nullptr;
    QString out;
    if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray a = arg.toUtf8();
            sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    // SQLite can hand out a handle even when opening fails, so the close stands outside the
    // condition. Both finalize and close accept null.
    sqlite3_close(h);
    return out;
}

} // namespace

class TestServerAccounts : public QObject
{
    Q_OBJECT

    ServerHarness server;

    // Keeps only the JSON object and drops the HTTP status. With no answer or a non-object body
    // the result is empty, so a status comparison then fails against an empty string.
    QJsonObject call(const char *endpoint, const QJsonObject &data) const
    {
        return server.post(QLatin1String(endpoint), data).json;
    }
    QJsonObject login(const QString &email, const QString &password) const
    {
        return call("loginUser", {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
    }

    // The two halves of one PKCE sign-in: the challenge goes out with the authorization request,
    // and the verifier is shown only when the code is exchanged. The verifier is a fixed value, so
    // every Flow starts with the same one unless a test changes it.
    struct Flow
    {
        // A 32-byte hash plus 16 filler bytes makes 48 bytes, which encode to 64 characters
        // without padding. PKCE allows 43 to 128.
        QString verifier = QString::fromLatin1(b64url(QCryptographicHash::hash("tonvela test verifier", QCryptographicHash::Sha256) +
                                                      QByteArray(16, 'v')));
        QString challenge() const
        {
            // The hash covers the verifier's text as sent, not the bytes it was encoded from.
            return QString::fromLatin1(b64url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
        }
    };

    // Builds the path and query of a valid authorization request. Values with reserved characters
    // are passed in already percent-encoded, and extra is appended as it stands, so it must start
    // with "&" and be encoded by the caller. Tests make invalid variants by replacing text in the
    // result.
    QString authorizeQuery(const Flow &f, const QString &extra = {}) const
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("client_id"), kClient);
        q.addQueryItem(QStringLiteral("redirect_uri"), QString::fromLatin1(QUrl::toPercentEncoding(kRedirect)));
        q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        q.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid%20email%20profile"));
        // The encoded slash checks that state survives the round trip: codeFor expects it back as
        // "st/ate".
        q.addQueryItem(QStringLiteral("state"), QStringLiteral("st%2Fate"));
        q.addQueryItem(QStringLiteral("code_challenge"), f.challenge());
        q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        return QStringLiteral("/o/oauth2/v2/auth?") + q.toString(QUrl::FullyEncoded) + extra;
    }

    // Approves at once for the hinted account and returns the code from the redirect.
    QString codeFor(const Flow &f, const QString &email)
    {
        // With prompt=none and a hint the server answers with the redirect directly, with no
        // account page in between.
        const auto r = server.get(authorizeQuery(f, QStringLiteral("&prompt=none&login_hint=") + email));
        if (r.status != 302)
            return {};
        const QUrl location(r.header("Location"));
        const QUrlQuery q(location);
        // The target must equal the registered address once its query is removed, and state must
        // come back unchanged. Any mismatch returns an empty code, which callers see as a failed
        // sign-in.
        if (location.toString(QUrl::RemoveQuery) != kRedirect || q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != u"st/ate")
            return {};
        return q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    }

    // Trades a code for tokens. The redirect address is a parameter so that a test can send one
    // that differs from the authorization request.
    ServerHarness::Reply exchange(const QString &code, const QString &verifier, const QString &redirect = kRedirect)
    {
        return server.postForm(QStringLiteral("/token"), {{"grant_type", "authorization_code"},
                                                          {"code", code.toStdString()},
                                                          {"redirect_uri", redirect.toStdString()},
                                                          {"client_id", kClient.toStdString()},
                                                          {"code_verifier", verifier.toStdString()}});
    }

    // Builds an ID token the server should accept as its own: it reads the hex signing secret from
    // the server's meta table and signs the given claims with HMAC-SHA256. This lets a test change
    // one claim at a time while the signature stays valid.
    QString forge(const QJsonObject &claims, const char *alg = "HS256") const
    {
        const QByteArray secret = QByteArray::fromHex(dbText(server.dbPath(), "SELECT value FROM meta WHERE key = ?", QStringLiteral("id_token_secret")).toLatin1());
        const QByteArray head = b64url(QJsonDocument(QJsonObject{{QStringLiteral("alg"), QLatin1String(alg)}, {QStringLiteral("typ"), QStringLiteral("JWT")}}).toJson(QJsonDocument::Compact));
        const QByteArray body = b64url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
        // The signature covers the encoded header and body joined by a dot. For "none" it is
        // empty, but the last dot stays, so the token still has three parts.
        const QByteArray sig = qstrcmp(alg, "none") == 0 ? QByteArray()
                                                         : b64url(QMessageAuthenticationCode::hash(head + '.' + body, secret, QCryptographicHash::Sha256));
        return QString::fromLatin1(head + '.' + body + '.' + sig);
    }

    // Signs in with an ID token instead of a password. The address is sent apart from the token,
    // so a test can make the two disagree.
    QJsonObject googleLogin(const QJsonValue &email, const QString &idToken) const
    {
        return call("loginUser", {{QStringLiteral("email"), email},
                                  {QStringLiteral("password"), QString()},
                                  {QStringLiteral("name"), QStringLiteral("Ana")},
                                  {QStringLiteral("type"), QStringLiteral("google")},
                                  {QStringLiteral("id_token"), idToken}});
    }

private Q_SLOTS:
    // When this check fails, Qt Test skips the test functions, so a server that did not start is
    // reported once with its reason.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.error())); }
    void cleanupTestCase() { server.stop(); }

    // The rows depend on their order: "taken" is refused only because "new" has just created the
    // same address, and its capital letters show that case is ignored. An empty message means the
    // text is not compared, only that there is one.
    void registration_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("new") << QStringLiteral("nova.cantora@example.com") << QStringLiteral("Nova Cantora") << QStringLiteral("segredo123") << QStringLiteral("success") << QString();
        QTest::newRow("taken") << QStringLiteral("Nova.Cantora@example.com") << QStringLiteral("Outra") << QStringLiteral("segredo123") << QStringLiteral("error") << QStringLiteral("Este e-mail já está cadastrado");
        QTest::newRow("bad address") << QStringLiteral("nova cantora@") << QStringLiteral("X") << QStringLiteral("segredo123") << QStringLiteral("error") << QStringLiteral("Você precisa inserir um endereço de e-mail válido");
        // Three characters, against a minimum of six.
        QTest::newRow("short password") << QStringLiteral("curta@example.com") << QStringLiteral("X") << QStringLiteral("123") << QStringLiteral("error") << QStringLiteral("A senha precisa ter pelo menos 6 caracteres");
        // A name made only of spaces counts as empty.
        QTest::newRow("empty name") << QStringLiteral("semnome2@example.com") << QStringLiteral("  ") << QStringLiteral("segredo123") << QStringLiteral("error") << QStringLiteral("Você precisa preencher todos os campos");
    }
    void registration()
    {
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const auto r = server.post(QStringLiteral("registerUser"), {{QStringLiteral("email"), email}, {QStringLiteral("name"), name}, {QStringLiteral("password"), password}});
        // Refusals also arrive as HTTP 200; the outcome is in the status field of the body.
        QCOMPARE(r.status, 200);
        QVERIFY(r.header("Content-Type").startsWith(u"application/json; charset=utf-8"));
        QCOMPARE(r.json.value(QStringLiteral("status")).toString(), status);
        QVERIFY(!r.json.value(QStringLiteral("message")).toString().isEmpty());
        if (!message.isEmpty())
            QCOMPARE(r.json.value(QStringLiteral("message")).toString(), message);
    }

    // Two accounts get the same password, so equal hashes would mean there is no salt per account.
    // The plain password must appear neither in the stored value nor in the server's log.
    void passwordsAreStoredAsSaltedHashes()
    {
        call("registerUser", {{QStringLiteral("email"), QStringLiteral("gemeo1@example.com")}, {QStringLiteral("name"), QStringLiteral("G1")}, {QStringLiteral("password"), QStringLiteral("mesma-senha")}});
        call("registerUser", {{QStringLiteral("email"), QStringLiteral("gemeo2@example.com")}, {QStringLiteral("name"), QStringLiteral("G2")}, {QStringLiteral("password"), QStringLiteral("mesma-senha")}});
        const QString h1 = dbText(server.dbPath(), "SELECT password_hash FROM users WHERE email = ?", QStringLiteral("gemeo1@example.com"));
        const QString h2 = dbText(server.dbPath(), "SELECT password_hash FROM users WHERE email = ?", QStringLiteral("gemeo2@example.com"));
        // This also proves that the row was found, since dbText returns an empty string otherwise.
        QVERIFY(h1.startsWith(u"pbkdf2-sha256$"));
        QVERIFY(!h1.contains(u"mesma-senha"));
        QVERIFY(h1 != h2);
        QVERIFY(!server.log().contains(u"mesma-senha"));
    }

    void passwordSignIn()
    {
        // Spaces around the address and capitals in it must not matter; the reply carries the
        // stored lower-case form.
        const QJsonObject ok = login(QStringLiteral("  NOVA.cantora@example.com "), QStringLiteral("segredo123"));
        QCOMPARE(ok.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
        const QJsonObject user = ok.value(QStringLiteral("user")).toObject();
        QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("nova.cantora@example.com"));
        QCOMPARE(user.value(QStringLiteral("name")).toString(), QStringLiteral("Nova Cantora"));
        QVERIFY(user.value(QStringLiteral("token")).toString().size() >= 40);
        // A wrong password and an unknown address get the same refusal.
        const QJsonObject wrong = login(QStringLiteral("nova.cantora@example.com"), QStringLiteral("segredo124"));
        const QJsonObject unknown = login(QStringLiteral("ninguem@example.com"), QStringLiteral("segredo123"));
        QCOMPARE(wrong.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QCOMPARE(wrong.value(QStringLiteral("message")).toString(), QStringLiteral("E-mail ou senha incorretos"));
        // Whole objects are compared, so an extra field or another wording in either reply would
        // fail the test, as it would reveal which addresses have accounts.
        QCOMPARE(unknown, wrong);
        QVERIFY(!wrong.contains(QStringLiteral("user")));
        // Accounts without a password (seeded or Google) cannot sign in with an empty one.
        QCOMPARE(login(QStringLiteral("juliana.alves@example.com"), QStringLiteral(" ")).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
    }

    void passwordResetThroughTheOutbox()
    {
        // The server writes its mails as files in a folder beside the database, so no mail service
        // is involved.
        const QDir outbox(server.workDir() + QStringLiteral("/outbox"));
        const auto known = call("resetPassword", {{QStringLiteral("email"), QStringLiteral("nova.cantora@example.com")}});
        const auto unknown = call("resetPassword", {{QStringLiteral("email"), QStringLiteral("ninguem@example.com")}});
        QCOMPARE(known.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
        QCOMPARE(known, unknown); // nothing tells whether the address has an account
        QCOMPARE(call("resetPassword", {{QStringLiteral("email"), QStringLiteral("não é email")}}).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        const QStringList mails = outbox.entryList(QDir::Files);
        // Three requests were made, but only the one for an existing account may write a mail. The
        // count also needs no earlier test to have caused one.
        QCOMPARE(mails.size(), 1);
        QFile mail(outbox.filePath(mails.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(mail.readAll());
        // The captured characters are all legal in a URL, so the token can go back into a query
        // without encoding.
        const auto m = QRegularExpression(QStringLiteral("/account/reset\\?token=([A-Za-z0-9_-]+)")).match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        const std::string token = m.captured(1).toStdString();
        // Opening the link only shows the form and must not use up the token, because the post
        // after it still needs it.
        QCOMPARE(server.get(QStringLiteral("/account/reset?token=") + m.captured(1)).status, 200);
        QCOMPARE(server.postForm(QStringLiteral("/account/reset"), {{"token", token}, {"password", "nova-senha-1"}}).status, 200);
        QCOMPARE(login(QStringLiteral("nova.cantora@example.com"), QStringLiteral("nova-senha-1")).value(QStringLiteral("status")).toString(), QStringLiteral("success"));
        // The old password has to stop working, not just the new one start.
        QCOMPARE(login(QStringLiteral("nova.cantora@example.com"), QStringLiteral("segredo123")).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        // A link works once.
        QCOMPARE(server.postForm(QStringLiteral("/account/reset"), {{"token", token}, {"password", "outra-senha"}}).status, 400);
    }

    // Covers the account page, the requests that get no redirect at all, and the errors that are
    // sent back to the app.
    void googleAuthorizationPageAndRefusals()
    {
        Flow f;
        // Without prompt=none the server shows a page listing the accounts to choose from.
        const auto page = server.get(authorizeQuery(f));
        QCOMPARE(page.status, 200);
        QVERIFY(page.header("Content-Type").startsWith(u"text/html"));
        QVERIFY(page.body.contains("ana.ribeiro@example.com"));
        QVERIFY(page.body.contains("carlos.mendes@example.com"));

        // An unknown client or redirect address gets a plain 400. Redirecting with an error would
        // send the browser to an address that was never registered.
        QCOMPARE(server.get(authorizeQuery(f).replace(kClient, QStringLiteral("other-app"))).status, 400);
        const QString foreign = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("https://evil.example.com/cb")));
        // The query holds the address in percent-encoded form, so both the search text and its
        // replacement must be encoded; otherwise nothing would be replaced and the request would
        // stay valid.
        QCOMPARE(server.get(authorizeQuery(f).replace(QString::fromLatin1(QUrl::toPercentEncoding(kRedirect)), foreign)).status, 400);
        // Without PKCE the app is sent back with an error, not a code.
        const auto noPkce = server.get(authorizeQuery(f).replace(QStringLiteral("S256"), QStringLiteral("plain")) + QStringLiteral("&prompt=none"));
        // Here client and redirect address are both valid, so the error can go back through the
        // redirect.
        QCOMPARE(noPkce.status, 302);
        QVERIFY(noPkce.header("Location").contains(u"error=invalid_request"));
        QVERIFY(!noPkce.header("Location").contains(u"code="));

        // Choosing an account on the page redirects with a code; "Cancelar" with access_denied.
        std::multimap<std::string, std::string> form{{"client_id", kClient.toStdString()}, {"redirect_uri", kRedirect.toStdString()},
                                                     {"response_type", "code"}, {"state", "s1"},
                                                     {"code_challenge", f.challenge().toStdString()}, {"code_challenge_method", "S256"}};
        form.emplace("account", "carlos.mendes@example.com");
        const auto chosen = server.postForm(QStringLiteral("/o/oauth2/v2/auth/approve"), form);
        QCOMPARE(chosen.status, 302);
        QVERIFY(chosen.header("Location").startsWith(kRedirect + QStringLiteral("?code=")));
        // The form is a multimap, so adding a second "account" would keep the first one. It has to
        // be erased before the empty value, which stands for cancelling, goes in.
        form.erase("account");
        form.emplace("account", "");
        QVERIFY(server.postForm(QStringLiteral("/o/oauth2/v2/auth/approve"), form).header("Location").contains(u"error=access_denied"));
    }

    // Walks the code exchange through its refusals and then one success, and uses the resulting
    // tokens for the profile and for sign-in. Each attempt that should be judged on its own needs
    // a fresh code, because a failed exchange uses one up too.
    void googleCodeExchangeChecksTheVerifier()
    {
        Flow f;
        const QString code = codeFor(f, QStringLiteral("ana.ribeiro@example.com"));
        QVERIFY(!code.isEmpty());
        Flow other;
        // The altered verifier keeps its length and alphabet, so it is well formed and can only
        // fail the comparison with the challenge.
        other.verifier = QString(f.verifier).replace(0, 1, u'Z');
        const auto wrong = exchange(code, other.verifier);
        QCOMPARE(wrong.status, 400);
        QCOMPARE(wrong.json.value(QStringLiteral("error")).toString(), QStringLiteral("invalid_grant"));
        // A failed exchange spends the code.
        QCOMPARE(exchange(code, f.verifier).status, 400);

        const QString code2 = codeFor(f, QStringLiteral("ana.ribeiro@example.com"));
        // The verifier is right this time; only the redirect address differs from the one the code
        // was issued for.
        QCOMPARE(exchange(code2, f.verifier, QStringLiteral("http://127.0.0.1:1/other")).status, 400);
        const QString code3 = codeFor(f, QStringLiteral("ana.ribeiro@example.com"));
        const auto ok = exchange(code3, f.verifier);
        QCOMPARE(ok.status, 200);
        const QString access = ok.json.value(QStringLiteral("access_token")).toString();
        const QString id = ok.json.value(QStringLiteral("id_token")).toString();
        QVERIFY(!access.isEmpty());
        // Two dots separate the header, body and signature of a JWT.
        QCOMPARE(id.count(u'.'), 2);
        QCOMPARE(exchange(code3, f.verifier).status, 400); // once only

        const auto info = server.get(QStringLiteral("/oauth2/v3/userinfo?access_token=") + access);
        QCOMPARE(info.status, 200);
        QCOMPARE(info.json.value(QStringLiteral("email")).toString(), QStringLiteral("ana.ribeiro@example.com"));
        QCOMPARE(info.json.value(QStringLiteral("name")).toString(), QStringLiteral("Ana Ribeiro"));
        // The access token is accepted in the Authorization header as well as in the query.
        QCOMPARE(server.get(QStringLiteral("/oauth2/v3/userinfo"), {{"Authorization", "Bearer " + access.toStdString()}}).status, 200);
        QCOMPARE(server.get(QStringLiteral("/oauth2/v3/userinfo?access_token=nope")).status, 401);

        // The server signs in the Google account from its ID token.
        const QJsonObject signedIn = googleLogin(QStringLiteral("ana.ribeiro@example.com"), id);
        QCOMPARE(signedIn.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
        QCOMPARE(signedIn.value(QStringLiteral("user")).toObject().value(QStringLiteral("email")).toString(), QStringLiteral("ana.ribeiro@example.com"));
        // The e-mail sent must be the token's.
        QCOMPARE(googleLogin(QStringLiteral("carlos.mendes@example.com"), id).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        // A profile without a name still signs in.
        Flow g;
        const auto nameless = exchange(codeFor(g, QStringLiteral("semnome@example.com")), g.verifier);
        const auto noName = server.get(QStringLiteral("/oauth2/v3/userinfo?access_token=") + nameless.json.value(QStringLiteral("access_token")).toString());
        // The field must be absent, not merely empty, for the sign-in below to stand for a profile
        // without a name.
        QVERIFY(!noName.json.contains(QStringLiteral("name")));
        // Calls loginUser directly because googleLogin always sends a name, while this case needs
        // a JSON null there.
        const QJsonObject r = call("loginUser", {{QStringLiteral("email"), QStringLiteral("semnome@example.com")}, {QStringLiteral("password"), QString()},
                                                 {QStringLiteral("name"), QJsonValue()}, {QStringLiteral("type"), QStringLiteral("google")},
                                                 {QStringLiteral("id_token"), nameless.json.value(QStringLiteral("id_token")).toString()}});
        QCOMPARE(r.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
    }

    // Each kind selects a branch in the test below. "missing" has no branch on purpose: the token
    // then stays empty.
    void googleLoginRefusesBadTokens_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("tampered") << QStringLiteral("tampered");
        QTest::newRow("expired") << QStringLiteral("expired");
        QTest::newRow("other audience") << QStringLiteral("audience");
        QTest::newRow("alg none") << QStringLiteral("none");
        QTest::newRow("garbage") << QStringLiteral("garbage");
        QTest::newRow("missing") << QStringLiteral("missing");
    }
    // Starts from claims that are known to sign in, then spoils one thing for each row, so that a
    // refusal can be put down to that one change. Every refusal needs a message and must not carry
    // a user.
    void googleLoginRefusesBadTokens()
    {
        QFETCH(QString, kind);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The issuer and audience are the values the server expects, and the token is valid for
        // 600 seconds from now.
        QJsonObject claims{{QStringLiteral("iss"), QStringLiteral("tonvela-server/google-stand-in")}, {QStringLiteral("aud"), kClient},
                           {QStringLiteral("sub"), QStringLiteral("1")}, {QStringLiteral("email"), QStringLiteral("ana.ribeiro@example.com")},
                           {QStringLiteral("iat"), now}, {QStringLiteral("exp"), now + 600}};
        // The forging itself is right: an honest claim set signs in.
        QCOMPARE(googleLogin(QStringLiteral("ana.ribeiro@example.com"), forge(claims)).value(QStringLiteral("status")).toString(), QStringLiteral("success"));
        QString token;
        if (kind == u"tampered") {
            token = forge(claims);
            QJsonObject evil = claims;
            evil.insert(QStringLiteral("email"), QStringLiteral("carlos.mendes@example.com"));
            // Puts a new body between the original header and signature, so the signature no
            // longer matches what it covers.
            const QStringList parts = token.split(u'.');
            token = parts[0] + u'.' + QString::fromLatin1(b64url(QJsonDocument(evil).toJson(QJsonDocument::Compact))) + u'.' + parts[2];
        } else if (kind == u"expired") {
            // An hour in the past, so a small allowance for clock differences would not rescue it.
            // The signature is still valid.
            claims.insert(QStringLiteral("exp"), now - 3600);
            token = forge(claims);
        } else if (kind == u"audience") {
            claims.insert(QStringLiteral("aud"), QStringLiteral("another-app"));
            token = forge(claims);
        } else if (kind == u"none") {
            token = forge(claims, "none");
        } else if (kind == u"garbage") {
            // Only two parts, so it cannot even be split into a JWT.
            token = QStringLiteral("abc.def");
        }
        const QString email = kind == u"tampered" ? QStringLiteral("carlos.mendes@example.com") : QStringLiteral("ana.ribeiro@example.com");
        const QJsonObject r = googleLogin(email, token);
        QCOMPARE(r.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QVERIFY(!r.value(QStringLiteral("message")).toString().isEmpty());
        QVERIFY(!r.contains(QStringLiteral("user")));
    }

    // Checks that deletion needs the session token when the server demands it, and that it takes
    // the sign-in and the comments with it. A second server on the same database enforces the
    // token, while the shared one goes on without it.
    void deletingAnAccount()
    {
        call("registerUser", {{QStringLiteral("email"), QStringLiteral("saindo@example.com")}, {QStringLiteral("name"), QStringLiteral("Saindo")}, {QStringLiteral("password"), QStringLiteral("tchau-tchau")}});
        const QString token = login(QStringLiteral("saindo@example.com"), QStringLiteral("tchau-tchau")).value(QStringLiteral("user")).toObject().value(QStringLiteral("token")).toString();
        // Leaves a row in the comments table, so the count further down has something to lose.
        call("makecomment", {{QStringLiteral("content"), QStringLiteral("dGNoYXU=")}, {QStringLiteral("email"), QStringLiteral("saindo@example.com")}, {QStringLiteral("media"), 2}});

        // With --require-token, account calls need the session token that sign-in gave.
        ServerHarness strict;
        // The shared server has to be started already, since the sibling takes over its directory
        // and database path.
        QVERIFY2(server.startSibling(strict, {QStringLiteral("--require-token")}), qPrintable(strict.error()));
        const auto bare = strict.post(QStringLiteral("deleteaccount"), {{QStringLiteral("email"), QStringLiteral("saindo@example.com")}});
        QCOMPARE(bare.json.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        const auto forged = strict.post(QStringLiteral("deleteaccount"), {{QStringLiteral("email"), QStringLiteral("saindo@example.com")}, {QStringLiteral("token"), QStringLiteral("x")}});
        QCOMPARE(forged.json.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        // The token was issued by the other server process; it is valid here because both work on
        // the same database.
        const auto done = strict.post(QStringLiteral("deleteaccount"), {{QStringLiteral("email"), QStringLiteral("saindo@example.com")}, {QStringLiteral("token"), token}});
        QCOMPARE(done.json.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
        strict.stop();

        // Asked of the first server, which must see the deletion made by the other process.
        QCOMPARE(login(QStringLiteral("saindo@example.com"), QStringLiteral("tchau-tchau")).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        // A count always returns a row, so "0" is a real result and cannot be confused with the
        // empty string dbText gives on failure.
        QVERIFY(dbText(server.dbPath(), "SELECT count(*) FROM comments WHERE email = ?", QStringLiteral("saindo@example.com")) == u"0");
        // This server does not require a token, so the refusal comes from the account being gone
        // already.
        QCOMPARE(call("deleteaccount", {{QStringLiteral("email"), QStringLiteral("saindo@example.com")}}).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        // This is the text "null", not a JSON null, and it must be refused like an unknown
        // address.
        QCOMPARE(call("deleteaccount", {{QStringLiteral("email"), QStringLiteral("null")}}).value(QStringLiteral("status")).toString(), QStringLiteral("error"));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestServerAccounts)
#include "tst_server_accounts.moc"

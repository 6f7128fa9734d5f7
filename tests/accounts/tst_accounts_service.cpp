// The account screens' models against tonvela-server, which by default wants
// the session token on every call made for a user: registration, sign-in,
// the same refusal for a wrong password and an unknown address, the reset
// mail, sign-out, account deletion, the stored user across a restart, and no
// token or password in any log line.
#include "ServerHarness.h"

#include "accounts/AccountScreens.h"
#include "api/ApiClient.h"
#include "library/SQLiteDbProvider.h"
#include "more/AboutAppRouteState.h"
#include "shell/AppStateNotifier.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>

namespace {

// Guards g_log, since Qt calls a message handler on whichever thread logs.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Keeps a copy of every message for the search in cleanupTestCase(), then passes it on so that
// normal test output is unchanged. The lock covers only the append and is released before the
// earlier handler runs.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

// One client program without screens, set up against the given server. Tests drive the screens'
// models through its registry and read the outcome from the recorded alerts, the recorded
// navigation and the database.
struct Client
{
    explicit Client(const ServerHarness &server) : t{{.server = QUrl(server.base())}} {}
    TestRegistry t;
    // Looked up on each call, so that after t.restart() the caller gets the current object and not
    // one from before the restart.
    AppStateNotifier *state() { return t.registry().get<AppStateNotifier>(); }
    QString lastShown() const
    {
        // Goes backwards to the newest "show" call, skipping other kinds of alert. The result
        // joins title and message, as in "Error: E-mail ou senha incorretos", and is empty if
        // nothing was shown.
        for (auto it = t.alerts.calls.crbegin(); it != t.alerts.calls.crend(); ++it)
            if (it->kind == u"show")
                return it->title + QStringLiteral(": ") + it->message;
        return {};
    }
    int shownCount() const { return t.alerts.count(QStringLiteral("show")); }
    std::optional<Userdata> stored()
    {
        // Reads the database itself, not the state in memory, and blocks until the answer is
        // there. A failed read and a missing user both come back as nullopt.
        auto f = t.db().getUserData();
        f.waitForFinished();
        return f.result().ok() ? *f.result() : std::nullopt;
    }
    // Signs in through the sign-in screen's model; the message shown, empty on success.
    QString signIn(const QString &email, const QString &password)
    {
        LoginScreenRouteState s(&t.registry());
        s.setProperty("email", email);
        s.setProperty("password", password);
        // Alerts and navigation calls pile up over the life of the client, so an answer to this
        // attempt is recognised by a count that grows past its value here.
        const int before = shownCount();
        const int navBefore = int(t.navigator.calls.size());
        s.verifyFormAndSubmit();
        // Either a message or a navigation ends the wait. A message decides the result even if
        // both happened; navigation alone counts as success. After ten seconds the marker text is
        // returned, which matches neither a success nor a refusal.
        if (!QTest::qWaitFor([&] { return shownCount() > before || t.navigator.calls.size() > navBefore; }, 10000))
            return QStringLiteral("<no answer>");
        return shownCount() > before ? lastShown() : QString();
    }
    // A call made for the signed-in user; the service's answer text.
    QString like(qint64 media)
    {
        // Only the address is passed here; the session token is not an argument, so a successful
        // answer shows that the client added it.
        auto task = t.services().api->likeUnlikeMedia(media, state()->userEmail(), QStringLiteral("like"));
        const auto r = QCoro::waitFor(std::move(task));
        return r ? *r : QStringLiteral("failed: ") + r.error().toString();
    }
};

// The accented letter, the quotes and the spaces must survive encoding on the way to the service,
// or signing in with the registered password would fail.
const QString kPassword = QStringLiteral("Segr\u00EAdo \"forte\" 1");

} // namespace

// One server serves all the tests, so accounts outlive the test that registered them, while
// cleanup() deletes the client's database each time. Qt Test runs the slots in the order they are
// declared, and later tests use the address registered in storedUserSurvivesARestart(). Each test
// that signs in adds its token to m_tokens for the final search of the logs.
class TestAccountsService : public QObject
{
    Q_OBJECT
    ServerHarness server;
    QStringList m_tokens;

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the server starts, so messages logged while it starts are searched too.
        g_previous = qInstallMessageHandler(recordMessage);
        QVERIFY2(server.start(), qPrintable(server.error()));
    }
    void cleanupTestCase()
    {
        // Nothing secret reached a log line, on either side.
        qInstallMessageHandler(g_previous);
        const QString serverLog = server.log();
        server.stop();
        // With no token collected, the search below would cover the password alone and prove
        // nothing about tokens.
        QVERIFY(!m_tokens.isEmpty());
        // The recording handler was taken out above, so a message logged during the search goes to
        // the earlier handler and does not wait for this lock.
        QMutexLocker lock(&g_logMutex);
        for (const QString &secret : m_tokens + QStringList{kPassword}) {
            for (const QString &line : std::as_const(g_log))
                QVERIFY2(!line.contains(secret), qPrintable(line));
            QVERIFY(!serverLog.contains(secret));
        }
    }
    void cleanup()
    {
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    void registerSignInAndRefusals()
    {
        Client c(server);
        RegisterScreenRouteState reg(&c.t.registry());
        reg.setProperty("name", QStringLiteral("Zé \"Dó\" d'Ávila"));
        reg.setProperty("email", QStringLiteral("ze.do@example.com"));
        reg.setProperty("password", kPassword);
        reg.setProperty("repeatedPassword", kPassword);
        reg.verifyFormAndSubmit();
        QTRY_VERIFY(c.lastShown().startsWith(u"Sucesso: "));
        // Registering alone must not sign the user in.
        QVERIFY(!c.state()->signedIn());
        // The same address again is refused with the service's words.
        reg.verifyFormAndSubmit();
        // Has to retry, because until the refusal arrives lastShown() still returns the success
        // message of the first registration.
        QTRY_COMPARE(c.lastShown(), QStringLiteral("Error: Este e-mail já está cadastrado"));

        // A wrong password and an unknown address read the same.
        const QString wrong = c.signIn(QStringLiteral("ze.do@example.com"), QStringLiteral("outra"));
        QCOMPARE(wrong, QStringLiteral("Error: E-mail ou senha incorretos"));
        // Compared with the earlier text itself, so any difference in wording that would tell a
        // registered address from an unknown one fails here.
        QCOMPARE(c.signIn(QStringLiteral("ninguem@example.com"), kPassword), wrong);
        QVERIFY(!c.state()->signedIn());

        // Spaces around the address are accepted and must be gone from the stored user, which is
        // compared with the bare address below.
        QCOMPARE(c.signIn(QStringLiteral(" ze.do@example.com "), kPassword), QString());
        QVERIFY(c.state()->signedIn());
        QCOMPARE(c.state()->userName(), QStringLiteral("Zé \"Dó\" d'Ávila"));
        // The user is written to the database asynchronously, so being signed in does not yet mean
        // that the row is there.
        QTRY_VERIFY(c.stored().has_value());
        const Userdata stored = *c.stored();
        QCOMPARE(stored.email, QStringLiteral("ze.do@example.com"));
        QVERIFY(stored.token.size() >= 40);
        m_tokens << stored.token;

        // Calls for the user carry the token; without it the service refuses.
        QVERIFY2(c.like(1).contains(u"\"ok\""), qPrintable(c.like(1)));
        // Posts straight to the service, bypassing the client that would add the token. Address
        // and action are the same as in the accepted call, so the missing token makes the
        // difference.
        const auto bare = server.post(QStringLiteral("likeunlikemedia"),
                                      {{QStringLiteral("media"), 1}, {QStringLiteral("email"), QStringLiteral("ze.do@example.com")},
                                       {QStringLiteral("action"), QStringLiteral("like")}});
        QCOMPARE(bare.json.value(QStringLiteral("status")).toString(), QStringLiteral("error"));

        // Signing out forgets the user and the token.
        c.state()->unsetUserData();
        // The deletion from the database also finishes later than the call that starts it.
        QTRY_VERIFY(!c.stored().has_value());
        QVERIFY(!c.like(1).contains(u"\"ok\""));
    }

    void storedUserSurvivesARestart()
    {
        Client c(server);
        RegisterScreenRouteState reg(&c.t.registry());
        reg.setProperty("name", QStringLiteral("Rita"));
        reg.setProperty("email", QStringLiteral("rita@example.com"));
        reg.setProperty("password", kPassword);
        reg.setProperty("repeatedPassword", kPassword);
        reg.verifyFormAndSubmit();
        QTRY_VERIFY(c.lastShown().startsWith(u"Sucesso: "));
        QCOMPARE(c.signIn(QStringLiteral("rita@example.com"), kPassword), QString());
        QTRY_VERIFY(c.stored().has_value());
        m_tokens << c.stored()->token;

        // Restarts on the same database file, which cleanup() removes only after the test, so the
        // user can come from nowhere but that file.
        c.t.restart();
        // Loading is asynchronous, and signedIn() says nothing about the stored user until it has
        // finished.
        QTRY_VERIFY(c.state()->userLoaded());
        QVERIFY(c.state()->signedIn());
        QCOMPARE(c.state()->userName(), QStringLiteral("Rita"));
        // The token read back from the file still speaks for the user.
        QVERIFY2(c.like(2).contains(u"\"ok\""), qPrintable(c.like(2)));
    }

    void resetMailsALink()
    {
        Client c(server);
        ForgotPasswordScreenRouteState reset(&c.t.registry());
        // This account was registered by storedUserSurvivesARestart(), so keep this test after it.
        reset.setProperty("email", QStringLiteral("rita@example.com"));
        reset.verifyFormAndSubmit();
        QTRY_VERIFY(c.lastShown().startsWith(u"Sucesso: "));
        const QDir outbox(server.workDir() + QStringLiteral("/outbox"));
        const QStringList mails = outbox.entryList(QDir::Files);
        // The outbox belongs to the shared server. A test placed earlier that also caused a mail
        // would break this count.
        QCOMPARE(mails.size(), 1);
        QFile mail(outbox.filePath(mails.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(mail.readAll());
        QVERIFY(text.contains(u"rita@example.com"));
        // The plus sign demands at least one token character, so a link with an empty token does
        // not pass.
        QVERIFY(QRegularExpression(QStringLiteral("/account/reset\\?token=[A-Za-z0-9_-]+")).match(text).hasMatch());
    }

    void deletingTheAccount()
    {
        Client c(server);
        RegisterScreenRouteState reg(&c.t.registry());
        reg.setProperty("name", QStringLiteral("Saindo"));
        reg.setProperty("email", QStringLiteral("saindo@example.com"));
        reg.setProperty("password", kPassword);
        reg.setProperty("repeatedPassword", kPassword);
        reg.verifyFormAndSubmit();
        QTRY_VERIFY(c.lastShown().startsWith(u"Sucesso: "));
        QCOMPARE(c.signIn(QStringLiteral("saindo@example.com"), kPassword), QString());
        QTRY_VERIFY(c.stored().has_value());
        m_tokens << c.stored()->token;

        AboutAppRouteState more(&c.t.registry());
        more.deleteAccountAlert(); // the fake dialog answers "Ok"
        // Deletion goes through the service, so the message is awaited; by the time it shows, the
        // client must already be signed out.
        QTRY_COMPARE(c.lastShown(), QStringLiteral("Sucesso: Conta excluída com sucesso"));
        QVERIFY(!c.state()->signedIn());
        QTRY_VERIFY(!c.stored().has_value());
        // Gone at the service too.
        QCOMPARE(c.signIn(QStringLiteral("saindo@example.com"), kPassword),
                 QStringLiteral("Error: E-mail ou senha incorretos"));
    }

    // The service's switch for clients that only know the e-mail rule.
    void emailOnlyClients()
    {
        const QJsonObject like{{QStringLiteral("media"), 1},
                               {QStringLiteral("email"), QStringLiteral("rita@example.com")},
                               {QStringLiteral("action"), QStringLiteral("like")}};
        // A second server, started from the first with one extra option, so both rules can be
        // compared within one test using the same request.
        ServerHarness lenient;
        QVERIFY2(server.startSibling(lenient, {QStringLiteral("--allow-email-only")}), qPrintable(lenient.error()));
        QCOMPARE(lenient.post(QStringLiteral("likeunlikemedia"), like).json.value(QStringLiteral("status")).toString(),
                 QStringLiteral("ok"));
        // A wrong token is refused even there.
        QJsonObject forged = like;
        // Changes the copy only; like stays without a token for the last check. A token that is
        // sent gets checked even where leaving it out is allowed.
        forged.insert(QStringLiteral("token"), QStringLiteral("x"));
        QCOMPARE(lenient.post(QStringLiteral("likeunlikemedia"), forged).json.value(QStringLiteral("status")).toString(),
                 QStringLiteral("error"));
        // The default refuses the bare e-mail.
        QCOMPARE(server.post(QStringLiteral("likeunlikemedia"), like).json.value(QStringLiteral("status")).toString(),
                 QStringLiteral("error"));
    }
};

// The models need an event loop for network and database replies but no window, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestAccountsService)
#include "tst_accounts_service.moc"

// Google sign-in end to end against tonvela-server's stand-in for Google:
// a test "browser" (the desktop's URL handler) follows the authorization
// address, approves at once, and delivers the answer to the program's
// loopback port, faithfully or spoiled.
#include "ServerHarness.h"

#include "accounts/AccountScreens.h"
#include "accounts/GoogleSignIn.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppStateNotifier.h"
#include "shell/DeploymentSettings.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

namespace {

// Plays the user's browser: asks the authorization page to approve at once
// (the stand-in's prompt=none), then goes to where it redirects.
class TestBrowser : public QObject
{
    Q_OBJECT
public:
    // Approve passes the redirect on unchanged and the next three spoil its query. Ignore records
    // the address and goes no further, so the attempt stays waiting until the test ends it.
    enum Mode { Approve, WrongState, NoCode, BadCode, Ignore };
    Mode mode = Approve;
    QString account = QStringLiteral("ana.ribeiro@example.com");
    // Addresses in the order they were opened, ignored ones included; tests read the authorization
    // query back from here.
    QList<QUrl> opened;
    QUrl redirectedTo;
    // Written when the request to the loopback port finishes. It is 0 when that request got no
    // HTTP status, since toInt() on an empty variant gives 0.
    int callbackStatus = 0;

public Q_SLOTS:
    // QDesktopServices calls this by the name given to setUrlHandler(), so it has to stay a slot
    // called "open" that takes one QUrl.
    void open(const QUrl &url)
    {
        opened << url;
        if (mode == Ignore)
            return;
        QUrl approve = url;
        QUrlQuery q(approve);
        q.addQueryItem(QStringLiteral("prompt"), QStringLiteral("none"));
        q.addQueryItem(QStringLiteral("login_hint"), account);
        approve.setQuery(q);
        QNetworkRequest request(approve);
        // Qt 6 follows redirects by default, which would deliver the answer before it could be
        // spoiled. Manual policy stops at the redirect and leaves its Location header to be read.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_nam.get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            // Location may be relative, so it is resolved against the address that answered. The
            // header holds percent-encoded bytes, hence fromEncoded().
            QUrl back = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            QUrlQuery items(back);
            if (mode == WrongState) {
                // addQueryItem() appends and does not replace, so without the removal the query
                // would carry two states, the right one first.
                items.removeQueryItem(QStringLiteral("state"));
                items.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
            } else if (mode == NoCode) {
                items.removeQueryItem(QStringLiteral("code"));
            } else if (mode == BadCode) {
                items.removeQueryItem(QStringLiteral("code"));
                items.addQueryItem(QStringLiteral("code"), QStringLiteral("not-a-code"));
            }
            back.setQuery(items);
            redirectedTo = back;
            QNetworkReply *landing = m_nam.get(QNetworkRequest(back));
            connect(landing, &QNetworkReply::finished, this, [this, landing] {
                callbackStatus = landing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                landing->deleteLater();
            });
        });
    }

private:
    QNetworkAccessManager m_nam;
};

bool portOpen(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

} // namespace

// One server and one browser serve the whole run, while each test builds its own registry and
// screen. Tests given server.base() log in against the real server; those given a FakeApiClient
// can count and inspect the loginUser calls.
class TestGoogleSignIn : public QObject
{
    Q_OBJECT
    ServerHarness server;
    // Shared by the tests, so cleanup() puts back the mode, the account and the list of opened
    // addresses.
    TestBrowser browser;

    // Sends all three Google addresses to the local server. Tests call it before they build the
    // screen, and after initTestCase() has started the server that base() describes.
    void pointAtStandIn(DeploymentSettings &s)
    {
        const QString base = server.base();
        s.googleClientId = QStringLiteral("tonvela-desktop");
        s.googleAuthUrl = QUrl(base + QStringLiteral("/o/oauth2/v2/auth"));
        s.googleTokenUrl = QUrl(base + QStringLiteral("/token"));
        s.googleUserInfoUrl = QUrl(base + QStringLiteral("/oauth2/v3/userinfo"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip every test, so none runs without a server.
        QVERIFY2(server.start(), qPrintable(server.error()));
        // From here on an http address opened through QDesktopServices goes to TestBrowser::open()
        // and not to the desktop's browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        server.stop();
    }
    // Runs after every test and every data row, when the test's local registry is already gone, so
    // the library file can be removed.
    void cleanup()
    {
        QFile::remove(SQLiteDbProvider::defaultFilePath());
        browser.mode = TestBrowser::Approve;
        browser.account = QStringLiteral("ana.ribeiro@example.com");
        browser.opened.clear();
    }

    void signsInWithTheProfile()
    {
        TestRegistry t({.server = QUrl(server.base())});
        pointAtStandIn(t.settings());
        LoginScreenRouteState s(&t.registry());
        QSignalSpy signedIn(&s, &AccountScreenState::signedIn);
        s.signInWithGoogle();
        // No event loop has run yet: waiting and a bound port are both in place when
        // signInWithGoogle() returns.
        QVERIFY(s.waitingForBrowser());
        // Kept now because port() goes back to 0 when the attempt ends, and the closed port is
        // probed further down.
        const quint16 port = s.google()->port();
        QVERIFY(port > 0);
        // The redirect, the landing, the token and profile requests and the server login all
        // happen inside this wait, hence the long limit.
        QTRY_VERIFY_WITH_TIMEOUT(signedIn.count() == 1, 10000);
        auto *state = t.registry().get<AppStateNotifier>();
        QCOMPARE(state->userEmail(), QStringLiteral("ana.ribeiro@example.com"));
        QCOMPARE(state->userName(), QStringLiteral("Ana Ribeiro"));
        QVERIFY(!s.waitingForBrowser());
        QVERIFY(!t.alerts.progressOpen);
        QCOMPARE(browser.callbackStatus, 200);
        QVERIFY(!portOpen(port));

        // The request the browser got: code flow with PKCE S256, a state and a
        // nonce, and a loopback redirect.
        QCOMPARE(browser.opened.size(), 1);
        const QUrlQuery q(browser.opened.first());
        QCOMPARE(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
        QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        // SHA-256 gives 32 bytes, or 256 bits; at 6 bits a character, base64url without padding
        // needs 43 characters.
        QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
        QVERIFY(q.queryItemValue(QStringLiteral("state")).size() >= 20);
        QVERIFY(q.queryItemValue(QStringLiteral("nonce")).size() >= 20);
        // The redirect address is percent-encoded inside the query, so it is decoded fully before
        // being parsed as an address of its own.
        const QUrl redirect(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(redirect.port(), int(port));
        // Closes onto what opened it.
        QCOMPARE(t.navigator.calls.size(), 1);
        QCOMPARE(t.navigator.calls.first().op, QStringLiteral("pop"));
    }

    // A second attempt gets a new state, nonce and port.
    void eachAttemptIsFresh()
    {
        TestRegistry t({.server = QUrl(server.base())});
        pointAtStandIn(t.settings());
        // With no answer coming, each attempt stays open until cancelGoogle() and nothing gets as
        // far as a login.
        browser.mode = TestBrowser::Ignore;
        LoginScreenRouteState s(&t.registry());
        s.signInWithGoogle();
        s.cancelGoogle();
        s.signInWithGoogle();
        QTRY_COMPARE(browser.opened.size(), 2);
        s.cancelGoogle();
        const QUrlQuery a(browser.opened.at(0)), b(browser.opened.at(1));
        // The challenge is derived from the PKCE verifier, so a repeated challenge would mean a
        // reused verifier.
        for (const char *key : {"state", "nonce", "code_challenge"})
            QVERIFY(a.queryItemValue(QLatin1String(key)) != b.queryItemValue(QLatin1String(key)));
    }

    void noSignIn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("wrong state") << int(TestBrowser::WrongState);
        QTest::newRow("no code") << int(TestBrowser::NoCode);
        QTest::newRow("token endpoint refuses the code") << int(TestBrowser::BadCode);
        QTest::newRow("dialog closed while waiting") << int(TestBrowser::Ignore);
    }
    // Each row ends an attempt another way and expects the same outcome: no login call, no
    // progress, no navigation and a closed port.
    void noSignIn()
    {
        QFETCH(int, mode);
        browser.mode = TestBrowser::Mode(mode);
        FakeApiClient api;
        TestRegistry t({.api = &api});
        pointAtStandIn(t.settings());
        LoginScreenRouteState s(&t.registry());
        s.signInWithGoogle();
        const quint16 port = s.google()->port();
        // This probe connects and leaves without sending a request, and the attempt has to carry
        // on after it.
        QVERIFY(portOpen(port));
        QTRY_COMPARE(browser.opened.size(), 1);
        // The other modes end the attempt through what the browser delivers; here nothing is
        // delivered, so the cancel stands for closing the dialog.
        if (browser.mode == TestBrowser::Ignore)
            s.cancelGoogle();
        QTRY_VERIFY_WITH_TIMEOUT(!s.google()->running(), 10000);
        QVERIFY(!s.waitingForBrowser());
        // The checks below are about things that must not happen. The pause gives a late login
        // call or screen change time to show up.
        QTest::qWait(100);
        QVERIFY(!t.registry().get<AppStateNotifier>()->signedIn());
        QCOMPARE(api.count(QStringLiteral("loginUser")), 0);
        QCOMPARE(t.alerts.count(QStringLiteral("progress")), 0);
        QVERIFY(!t.alerts.progressOpen);
        QVERIFY(t.navigator.calls.isEmpty());
        QCOMPARE(s.google()->port(), quint16(0));
        QVERIFY(!portOpen(port));
    }

    // A profile without a name still signs in, with "name" as JSON null.
    void profileWithoutName()
    {
        browser.account = QStringLiteral("semnome@example.com");
        FakeApiClient api;
        // The server's answer does carry a name, so the null checked below can only come from what
        // the client sent.
        api.setAnswer(QStringLiteral("loginUser"),
                      {{QStringLiteral("user"), QJsonObject{{QStringLiteral("email"), QStringLiteral("semnome@example.com")},
                                                            {QStringLiteral("name"), QStringLiteral("semnome")}}}});
        TestRegistry t({.api = &api});
        pointAtStandIn(t.settings());
        LoginScreenRouteState s(&t.registry());
        s.signInWithGoogle();
        QTRY_VERIFY_WITH_TIMEOUT(api.count(QStringLiteral("loginUser")) == 1, 10000);
        const QJsonObject sent = api.lastParams(QStringLiteral("loginUser"));
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), QStringLiteral("semnome@example.com"));
        // A missing key would read as undefined, for which isNull() is false, so this also proves
        // that "name" was sent.
        QVERIFY(sent.value(QStringLiteral("name")).isNull());
        QCOMPARE(sent.value(QStringLiteral("password")).toString(), QString());
        QCOMPARE(sent.value(QStringLiteral("type")).toString(), QStringLiteral("google"));
        QCOMPARE(GoogleSignIn::nonceOf(sent.value(QStringLiteral("id_token")).toString()).isEmpty(), false);
        // The call is counted before its answer has been taken in, so the signed-in state needs a
        // wait of its own.
        QTRY_VERIFY(t.registry().get<AppStateNotifier>()->signedIn());
    }

    // From the registration screen, with nothing typed: signed in, screen closed.
    void fromTheRegistrationScreen()
    {
        TestRegistry t({.server = QUrl(server.base())});
        pointAtStandIn(t.settings());
        browser.account = QStringLiteral("carlos.mendes@example.com");
        RegisterScreenRouteState s(&t.registry());
        s.signInWithGoogle();
        QTRY_VERIFY_WITH_TIMEOUT(t.registry().get<AppStateNotifier>()->signedIn(), 10000);
        QCOMPARE(t.registry().get<AppStateNotifier>()->userName(), QStringLiteral("Carlos Mendes"));
        QCOMPARE(t.navigator.calls.size(), 1);
        QCOMPARE(t.navigator.calls.first().op, QStringLiteral("pop"));
    }

    // A screen that closes mid-attempt takes the attempt and its port with it.
    void screenClosedMidAttempt()
    {
        browser.mode = TestBrowser::Ignore;
        FakeApiClient api;
        TestRegistry t({.api = &api});
        pointAtStandIn(t.settings());
        // On the heap so that the test can destroy the screen while the browser still owes an
        // answer.
        auto *s = new LoginScreenRouteState(&t.registry());
        s->signInWithGoogle();
        // Read before the delete, since google() is reached through the screen.
        const quint16 port = s->google()->port();
        QVERIFY(portOpen(port));
        delete s;
        // Runs the event loop for a moment, so deferred deletions and late events are handled
        // before the port is probed.
        QTest::qWait(50);
        QVERIFY(!portOpen(port));
        QVERIFY(!t.alerts.progressOpen);
    }
};

// QDesktopServices belongs to Qt Gui, so this test needs the GUI application object that
// QTEST_MAIN creates.
QTEST_MAIN(TestGoogleSignIn)
#include "tst_google_signin.moc"

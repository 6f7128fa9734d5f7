// The account screens' models over a recording server client: the form
// checks, what each call sends, how every kind of answer ends, and where the
// screen goes afterwards.
#include "accounts/AccountForms.h"
#include "accounts/AccountScreens.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppStateNotifier.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Expected texts come from the constants of the code under test, so rewording a message there does
// not break the comparisons here.
const QString kFillAll = QString::fromUtf16(AccountForms::kFillAll);
const QString kInvalid = QString::fromUtf16(AccountForms::kInvalidEmail);
const QString kDiffer = QString::fromUtf16(AccountForms::kPasswordsDiffer);
const QString kBadAnswer = QString::fromUtf16(AccountForms::kBadAnswer);
const QString kNoConnection = QString::fromUtf16(AccountForms::kNoConnection);

// The answer of an accepted sign-in. Tests that need a damaged one copy it and remove or replace a
// single part, so that the rest is known to be good.
QJsonObject signedInAnswer(const QString &email = QStringLiteral("ana@example.com"),
                           const QString &name = QStringLiteral("Ana"))
{
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                       {QStringLiteral("message"), QStringLiteral("ok")},
                       {QStringLiteral("user"), QJsonObject{{QStringLiteral("email"), email},
                                                            {QStringLiteral("name"), name},
                                                            {QStringLiteral("token"), QStringLiteral("t0k3n")}}}};
}

// One test's whole world: the recording client, the registry built on it, and helpers that read
// back the results. The order of the members matters: t is given the address of api, so api must
// be built first and destroyed last.
struct Rig
{
    FakeApiClient api;
    TestRegistry t{{.api = &api}};
    AppStateNotifier *state() { return t.registry().get<AppStateNotifier>(); }
    // The stored row, read back from the database.
    std::optional<Userdata> stored()
    {
        // Blocks until the query is done. A failed query and a missing row both come back as
        // nullopt, so a test that expects no row cannot tell them apart.
        auto f = t.db().getUserData();
        f.waitForFinished();
        return f.result().ok() ? *f.result() : std::nullopt;
    }
    // Keeps only the calls of kind "show", so the progress dialog does not appear in it. Comparing
    // the full list also proves that no second message was shown.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &c : t.alerts.calls)
            if (c.kind == u"show")
                out << c.title + QStringLiteral(": ") + c.message;
        return out;
    }
};

QString thousand(QChar c)
{
    return QString(1000, c);
}

} // namespace

class TestAccountForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each data row as well, when the row's Rig is already gone. Removing
    // the database file keeps a user stored by one run out of the next.
    void cleanup()
    {
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    // The check takes the text as it stands and trims nothing, which is why an address with spaces
    // around it is invalid here although the sign-in form accepts it.
    void emailSyntax_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("ana@example.com") << true;
        QTest::newRow("plus and dots") << QStringLiteral("ana.r+tom@mail.example.com.br") << true;
        QTest::newRow("no domain dot") << QStringLiteral("ana@example") << false;
        QTest::newRow("no at") << QStringLiteral("ana.example.com") << false;
        QTest::newRow("space inside") << QStringLiteral("ana maria@example.com") << false;
        QTest::newRow("spaces around") << QStringLiteral(" ana@example.com ") << false;
        QTest::newRow("double quote") << QStringLiteral("ana\"x@example.com") << false;
        QTest::newRow("accent") << QStringLiteral("joão@example.com") << false;
        QTest::newRow("control character") << QStringLiteral("ana\u0001@example.com") << false;
        // The first line alone would be a valid address, so this row fails unless the whole text
        // has to match.
        QTest::newRow("newline") << QStringLiteral("ana@example.com\nbcc@x.com") << false;
        // Well formed apart from its 1012 characters, so only the length can refuse it.
        QTest::newRow("1000 characters") << thousand(u'a') + QStringLiteral("@example.com") << false;
        QTest::newRow("double dot") << QStringLiteral("ana..b@example.com") << false;
    }
    void emailSyntax()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(AccountForms::isValidEmail(text), valid);
    }

    // The sign-in form: trimmed e-mail, password as typed.
    void signInForm_data()
    {
        // The message column also selects the path through the test: a text means the form stops
        // the request, an empty one means it is sent and sentEmail is compared.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: the request goes out
        QTest::addColumn<QString>("sentEmail");
        QTest::newRow("both empty") << QString() << QString() << kFillAll << QString();
        QTest::newRow("no password") << QStringLiteral("ana@example.com") << QString() << kFillAll << QString();
        // Trimming comes before the test for empty fields, so three spaces count as a missing
        // address and not as a malformed one.
        QTest::newRow("only spaces as e-mail") << QStringLiteral("   ") << QStringLiteral("x") << kFillAll << QString();
        QTest::newRow("bad address") << QStringLiteral("ana@") << QStringLiteral("x") << kInvalid << QString();
        QTest::newRow("quote") << QStringLiteral("a\"b@example.com") << QStringLiteral("x") << kInvalid << QString();
        QTest::newRow("1000 characters") << thousand(u'é') << QStringLiteral("x") << kInvalid << QString();
        QTest::newRow("spaces around are removed")
            << QStringLiteral("  ana@example.com\t") << QStringLiteral("segredo") << QString() << QStringLiteral("ana@example.com");
        // The password is not trimmed: three spaces are a filled field and must arrive as three
        // spaces.
        QTest::newRow("password of spaces is sent as typed")
            << QStringLiteral("ana@example.com") << QStringLiteral("   ") << QString() << QStringLiteral("ana@example.com");
    }
    void signInForm()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, sentEmail);
        Rig rig;
        // Set for the refused rows too, so a request sent by mistake would be answered like a
        // normal one and show up in the count.
        rig.api.setAnswer(QStringLiteral("loginUser"), signedInAnswer());
        LoginScreenRouteState s(&rig.t.registry());
        // Fields are written by property name, as QML does it. A misspelt name would not stop the
        // test here: Qt would just add a dynamic property and the form would stay empty.
        s.setProperty("email", email);
        s.setProperty("password", password);
        s.verifyFormAndSubmit();
        if (!message.isEmpty()) {
            // Compared without waiting, so the form checks must report before
            // verifyFormAndSubmit() returns.
            QCOMPARE(rig.shown(), QStringList{QStringLiteral("Error: ") + message});
            // Lets the event loop run before the count is read; a request queued by mistake would
            // not have been recorded yet, and zero would prove nothing.
            QTest::qWait(20);
            QCOMPARE(rig.api.count(QStringLiteral("loginUser")), 0);
            return;
        }
        QTRY_COMPARE(rig.api.count(QStringLiteral("loginUser")), 1);
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("loginUser"));
        // QJsonObject returns its keys sorted, so this comparison is stable and also shows that
        // nothing besides the two fields was sent.
        QCOMPARE(sent.keys(), (QStringList{QStringLiteral("email"), QStringLiteral("password")}));
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), sentEmail);
        QCOMPARE(sent.value(QStringLiteral("password")).toString(), password);
        // Waits for the answer to be handled as well, before the screen model and the rig are
        // destroyed at the end of the scope.
        QTRY_VERIFY(rig.state()->signedIn());
    }

    // The rows fix the order of the checks: missing fields first, then the address, then the two
    // passwords against each other.
    void registrationForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        const QString e = QStringLiteral("ana@example.com");
        const QString p = QStringLiteral("segredo1");
        QTest::newRow("no name") << QString() << e << p << p << kFillAll;
        QTest::newRow("no e-mail") << QStringLiteral("Ana") << QString() << p << p << kFillAll;
        // Both passwords are empty and therefore equal, so this has to be caught as a missing
        // field.
        QTest::newRow("no password") << QStringLiteral("Ana") << e << QString() << QString() << kFillAll;
        // Registration does not trim the address: the leading space that sign-in would remove
        // makes it invalid here.
        QTest::newRow("spaces around the e-mail") << QStringLiteral("Ana") << QStringLiteral(" ana@example.com") << p << p << kInvalid;
        QTest::newRow("different passwords") << QStringLiteral("Ana") << e << p << QStringLiteral("segredo2") << kDiffer;
        // An empty repeat is reported as a difference, not as a missing field, unlike an empty
        // password.
        QTest::newRow("empty repeat") << QStringLiteral("Ana") << e << p << QString() << kDiffer;
        QTest::newRow("quotes and accents in the name") << QStringLiteral("Zé \"Dó\" d'Ávila") << e << p << p << QString();
        QTest::newRow("1000-character name") << thousand(u'x') << e << p << p << QString();
        // The name only has to be filled: quotes, accents, 1000 characters and control characters
        // all go through.
        QTest::newRow("control character in the name") << QStringLiteral("Ana\u0007") << e << p << p << QString();
    }
    void registrationForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        Rig rig;
        rig.api.setAnswer(QStringLiteral("registerUser"),
                          {{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("message"), QStringLiteral("Cadastro feito")}});
        RegisterScreenRouteState s(&rig.t.registry());
        s.setProperty("name", name);
        s.setProperty("email", email);
        s.setProperty("password", password);
        s.setProperty("repeatedPassword", repeated);
        s.verifyFormAndSubmit();
        if (!message.isEmpty()) {
            QCOMPARE(rig.shown(), QStringList{QStringLiteral("Error: ") + message});
            QTest::qWait(20);
            QCOMPARE(rig.api.count(QStringLiteral("registerUser")), 0);
            return;
        }
        // Sent exactly as typed; the service decides what it accepts.
        QTRY_COMPARE(rig.shown(), QStringList{QStringLiteral("Sucesso: Cadastro feito")});
        // The success message is on screen by now, so the request has been recorded and its
        // parameters can be read without another wait.
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("registerUser"));
        QCOMPARE(sent.value(QStringLiteral("name")).toString(), name);
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), email);
        QCOMPARE(sent.value(QStringLiteral("password")).toString(), password);
        // Registering signs nobody in and leaves the screen where it is.
        QVERIFY(!rig.state()->signedIn());
        QVERIFY(rig.t.navigator.calls.isEmpty());
        QVERIFY(!rig.t.alerts.progressOpen);
    }

    void resetForm_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << kFillAll;
        QTest::newRow("spaces around") << QStringLiteral("ana@example.com ") << kInvalid;
        QTest::newRow("good") << QStringLiteral("ana@example.com") << QString();
    }
    void resetForm()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        Rig rig;
        // A refusal is used as the answer so that the service's own message can be told apart from
        // the texts of the form checks.
        rig.api.setAnswer(QStringLiteral("resetPassword"), {{QStringLiteral("status"), QStringLiteral("error")},
                                                            {QStringLiteral("message"), QStringLiteral("Muitas tentativas")}});
        ForgotPasswordScreenRouteState s(&rig.t.registry());
        s.setProperty("email", email);
        s.verifyFormAndSubmit();
        if (!message.isEmpty()) {
            QCOMPARE(rig.shown(), QStringList{QStringLiteral("Error: ") + message});
            return;
        }
        QTRY_COMPARE(rig.shown(), QStringList{QStringLiteral("Error: Muitas tentativas")});
        // Compares the whole object: the address is the only parameter sent.
        QCOMPARE(rig.api.lastParams(QStringLiteral("resetPassword")),
                 (QJsonObject{{QStringLiteral("email"), email}}));
    }

    // Every way a sign-in answer can end: only a readable "user" signs in.
    void signInAnswers_data()
    {
        // Bodies are raw bytes and not JSON objects, since some rows need text that does not
        // parse.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status"); // 0: no connection
        QTest::addColumn<QString>("shown"); // empty: signed in
        const auto json = [](const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
        // A copy without the status shows that the user object decides the outcome, not the word
        // "success".
        QJsonObject noStatus = signedInAnswer();
        noStatus.remove(QStringLiteral("status"));
        QJsonObject noToken = signedInAnswer();
        // Replaces the whole user object: the token is absent and the name is null, yet the e-mail
        // alone is enough to sign in.
        noToken[QStringLiteral("user")] = QJsonObject{{QStringLiteral("email"), QStringLiteral("ana@example.com")},
                                                      {QStringLiteral("name"), QJsonValue::Null}};
        QTest::newRow("success") << json(signedInAnswer()) << 200 << QString();
        QTest::newRow("success without status") << json(noStatus) << 200 << QString();
        QTest::newRow("no token, null name (e-mail-only service)") << json(noToken) << 200 << QString();
        QTest::newRow("refused") << json({{QStringLiteral("status"), QStringLiteral("error")},
                                          {QStringLiteral("message"), QStringLiteral("E-mail ou senha incorretos")}})
                                 << 200 << QStringLiteral("Error: E-mail ou senha incorretos");
        QTest::newRow("malformed JSON") << QByteArray("{\"status\": \"success\", \"user\": {") << 200
                                        << QStringLiteral("Error: ") + kBadAnswer;
        QTest::newRow("a list, not an object") << QByteArray("[1,2]") << 200 << QStringLiteral("Error: ") + kBadAnswer;
        // The reverse of the row without a status: "success" with no user is still an unreadable
        // answer.
        QTest::newRow("no user object") << json({{QStringLiteral("status"), QStringLiteral("success")}}) << 200
                                        << QStringLiteral("Error: ") + kBadAnswer;
        QTest::newRow("user without e-mail")
            << json({{QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ana")}}}}) << 200
            << QStringLiteral("Error: ") + kBadAnswer;
        QTest::newRow("user is a text") << json({{QStringLiteral("user"), QStringLiteral("ana@example.com")}}) << 200
                                        << QStringLiteral("Error: ") + kBadAnswer;
        // The body is a perfect sign-in answer, so this row shows that the HTTP status is judged
        // before the content, and that a server error reads like a lost connection.
        QTest::newRow("HTTP 500") << json(signedInAnswer()) << 500 << QStringLiteral("Error: ") + kNoConnection;
        QTest::newRow("no connection") << QByteArray() << 0 << QStringLiteral("Error: ") + kNoConnection;
    }
    void signInAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, shown);
        Rig rig;
        // Zero is no HTTP status; it stands for a call that fails without any answer, which the
        // client is told in a different way.
        if (status == 0)
            rig.api.setFailure(QStringLiteral("loginUser"));
        else
            rig.api.setRawAnswer(QStringLiteral("loginUser"), body, "application/json; charset=utf-8", status);
        LoginScreenRouteState s(&rig.t.registry());
        // Not the root, so a successful sign-in must close the screen with a pop; a root screen
        // would be replaced by "/home".
        s.setIsRoot(false);
        // Attached before the form is submitted, so that no emission can be missed.
        QSignalSpy signedIn(&s, &AccountScreenState::signedIn);
        s.setProperty("email", QStringLiteral("ana@example.com"));
        s.setProperty("password", QStringLiteral("segredo"));
        s.verifyFormAndSubmit();
        // Checked before the event loop runs: the progress dialog must open within the call
        // itself, and be the first alert recorded.
        QVERIFY(rig.t.alerts.progressOpen);
        QCOMPARE(rig.t.alerts.calls.first().message, QStringLiteral("Processando ... Por favor aguarde..."));
        // Both outcomes close the progress dialog, so its closing serves as the common sign that
        // the answer has been handled.
        QTRY_VERIFY(!rig.t.alerts.progressOpen);
        if (shown.isEmpty()) {
            QCOMPARE(signedIn.count(), 1);
            QVERIFY(rig.state()->signedIn());
            QCOMPARE(rig.state()->userEmail(), QStringLiteral("ana@example.com"));
            // The row is written asynchronously, after the in-memory state has changed, so it is
            // polled for and not read once.
            QTRY_VERIFY(rig.stored().has_value());
            QCOMPARE(rig.stored()->email, QStringLiteral("ana@example.com"));
            // The sign-in screen closes onto what opened it.
            QCOMPARE(rig.t.navigator.calls.size(), 1);
            QCOMPARE(rig.t.navigator.calls.first().op, QStringLiteral("pop"));
            // The password is cleared after success, while a refused sign-in keeps it, as the end
            // of this test checks.
            QVERIFY(s.property("password").toString().isEmpty());
            return;
        }
        QCOMPARE(rig.shown(), QStringList{shown});
        QCOMPARE(signedIn.count(), 0);
        QVERIFY(!rig.state()->signedIn());
        // Gives a mistaken write time to reach the database before the row is looked for.
        QTest::qWait(20);
        QVERIFY(!rig.stored().has_value());
        QVERIFY(rig.t.navigator.calls.isEmpty());
        // The form stays filled for another try.
        QCOMPARE(s.property("password").toString(), QStringLiteral("segredo"));
    }

    // A second press while a sign-in is on its way sends nothing more.
    void oneRequestAtATime()
    {
        Rig rig;
        rig.api.setAnswer(QStringLiteral("loginUser"), signedInAnswer());
        // The answer is held back until release(), which keeps the first sign-in under way for as
        // long as the test needs.
        rig.api.hold(QStringLiteral("loginUser"));
        LoginScreenRouteState s(&rig.t.registry());
        s.setProperty("email", QStringLiteral("ana@example.com"));
        s.setProperty("password", QStringLiteral("segredo"));
        s.verifyFormAndSubmit();
        // Pressed again before the event loop has run, so the model must mark itself busy within
        // the first call, not when the request goes out.
        s.verifyFormAndSubmit();
        QTRY_COMPARE(rig.api.count(QStringLiteral("loginUser")), 1);
        QVERIFY(s.busy());
        rig.api.release(QStringLiteral("loginUser"));
        QTRY_VERIFY(rig.state()->signedIn());
        // Counted again after the release, because the second press could have been queued behind
        // the first instead of being dropped.
        QCOMPARE(rig.api.count(QStringLiteral("loginUser")), 1);
        QVERIFY(!s.busy());
    }

    // A screen closed while its call is out: the answer still stores the
    // user, but touches no screen and leaves no progress dialog.
    void answerAfterTheScreenClosed()
    {
        Rig rig;
        rig.api.setAnswer(QStringLiteral("loginUser"), signedInAnswer());
        rig.api.hold(QStringLiteral("loginUser"));
        // On the heap so that it can be deleted in the middle of the call, as happens when its
        // screen is closed.
        auto *s = new LoginScreenRouteState(&rig.t.registry());
        s->setProperty("email", QStringLiteral("ana@example.com"));
        s->setProperty("password", QStringLiteral("segredo"));
        s->verifyFormAndSubmit();
        QTRY_COMPARE(rig.api.count(QStringLiteral("loginUser")), 1);
        // The request is out and unanswered at this point, so whatever runs after the release has
        // to do without the model.
        delete s;
        rig.api.release(QStringLiteral("loginUser"));
        QTRY_VERIFY(!rig.t.alerts.progressOpen);
        // One more turn of the event loop, so that a late pop or replace would be recorded before
        // the navigator is checked.
        QTest::qWait(20);
        QVERIFY(rig.t.navigator.calls.isEmpty());
    }

    // Where each screen goes, opened on top of another or alone on the stack.
    void navigation_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("calls"); // "op route"
        // Splits the expected calls at the bar: "pop |push /register" becomes "pop " and "push
        // /register". A pop has no route, hence the space at its end.
        const auto c = [](const char *s) { return QString::fromLatin1(s).split(QLatin1Char('|')); };
        QTest::newRow("login: Pular Login") << QStringLiteral("login") << false << QStringLiteral("skip") << c("pop ");
        QTest::newRow("login alone: Pular Login") << QStringLiteral("login") << true << QStringLiteral("skip") << c("replace /home");
        QTest::newRow("first run: Pular Login") << QStringLiteral("onboarding") << true << QStringLiteral("skip") << c("replace /home");
        // On top of another screen the old one is popped before the new one is pushed, so account
        // screens do not pile up. Alone on the stack there is nothing to go back to, and a single
        // replace does both.
        QTest::newRow("login: create account") << QStringLiteral("login") << false << QStringLiteral("openRegister") << c("pop |push /register");
        QTest::newRow("first run: create account") << QStringLiteral("onboarding") << true << QStringLiteral("openRegister") << c("replace /register");
        QTest::newRow("login: forgot password") << QStringLiteral("login") << false << QStringLiteral("openForgotPassword") << c("pop |push /forgotpassword");
        QTest::newRow("register: close") << QStringLiteral("register") << false << QStringLiteral("close") << c("pop ");
        QTest::newRow("register alone: close") << QStringLiteral("register") << true << QStringLiteral("close") << c("replace /home");
        QTest::newRow("register: to sign-in") << QStringLiteral("register") << false << QStringLiteral("openLogin") << c("pop |push /login");
        QTest::newRow("reset alone: to sign-in") << QStringLiteral("reset") << true << QStringLiteral("openLogin") << c("replace /login");
    }
    void navigation()
    {
        QFETCH(QString, screen);
        QFETCH(bool, root);
        QFETCH(QString, action);
        QFETCH(QStringList, calls);
        Rig rig;
        // Declared after the rig and so destroyed before it, since the model works on the rig's
        // registry.
        std::unique_ptr<AccountScreenState> s;
        // "login" and "onboarding" both fall through to the last branch: they are the same class,
        // told apart by the property set below.
        if (screen == u"register")
            s = std::make_unique<RegisterScreenRouteState>(&rig.t.registry());
        else if (screen == u"reset")
            s = std::make_unique<ForgotPasswordScreenRouteState>(&rig.t.registry());
        else
            s = std::make_unique<LoginScreenRouteState>(&rig.t.registry());
        s->setProperty("onboarding", screen == u"onboarding");
        s->setIsRoot(root);
        // The action is called by name, as from QML. The check fails if no invokable method has
        // that name, so a renamed method cannot pass unnoticed.
        QVERIFY(QMetaObject::invokeMethod(s.get(), action.toLatin1().constData()));
        QStringList got;
        for (const auto &call : rig.t.navigator.calls)
            got << call.op + QLatin1Char(' ') + call.route;
        // Compares the full sequence, so an extra call or a wrong order fails as well.
        QCOMPARE(got, calls);
    }

    // A sign-in that lands while the stored row is still being read at start-up stays.
    void signInDuringStartUpRead()
    {
        Rig rig;
        AppStateNotifier *state = rig.state(); // starts reading the (empty) stored row
        // Set before the event loop has run, so the read finishes afterwards and finds no row.
        // That empty result must not replace the user given here.
        state->setUserData({QStringLiteral("ana@example.com"), QStringLiteral("Ana"), QStringLiteral("t")});
        // Marks the end of the start-up read; checking the user any earlier would not show whether
        // the result overwrote it.
        QTRY_VERIFY(state->userLoaded());
        QVERIFY(state->signedIn());
        QCOMPARE(state->userEmail(), QStringLiteral("ana@example.com"));
    }

    // The first run's sign-in leaves for the main window after a sign-in.
    void firstRunSignInOpensHome()
    {
        Rig rig;
        rig.api.setAnswer(QStringLiteral("loginUser"), signedInAnswer());
        LoginScreenRouteState s(&rig.t.registry());
        // The two settings belong together in this case: the sign-in screen of the first run is
        // alone on the stack.
        s.setProperty("onboarding", true);
        s.setIsRoot(true);
        s.setProperty("email", QStringLiteral("ana@example.com"));
        s.setProperty("password", QStringLiteral("segredo"));
        s.verifyFormAndSubmit();
        QTRY_VERIFY(rig.state()->signedIn());
        // Exactly one call: a pop before the replace would try to leave a stack with nothing
        // underneath.
        QCOMPARE(rig.t.navigator.calls.size(), 1);
        QCOMPARE(rig.t.navigator.calls.first().op, QStringLiteral("replace"));
        QCOMPARE(rig.t.navigator.calls.first().route, QStringLiteral("/home"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The generated file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestAccountForms)
#include "tst_account_forms.moc"

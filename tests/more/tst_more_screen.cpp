// The More screen's model over a recording server client and fake dialogs.
#include "more/AboutAppRouteState.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppStateNotifier.h"
#include "shell/DeploymentSettings.h"
#include "shell/Preferences.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// Drives the More screen's model through what a user does there: the theme switch, backup and
// restore, deleting the account, signing out, feedback and terms. Each test builds its own Rig,
// scripts the fake server client and dialogs, calls the model, then reads back what the fakes and
// the app state recorded. Answers have to be scripted before the call that uses them, and results
// that arrive later are awaited. Opened links land in the catcher below instead of the desktop,
// and cleanup() keeps stored settings from passing between tests.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Declaration order matters: the registry takes the client's address and the model takes the
// registry, so each is built after what it uses and destroyed before it.
struct Rig
{
    FakeApiClient api;
    TestRegistry t{{.api = &api}};
    AboutAppRouteState more{&t.registry()};
    AppStateNotifier *state() { return t.registry().get<AppStateNotifier>(); }
    // Keeps only the "show" calls, so confirm dialogs are left out, and joins each one as "title:
    // message", the form the expected texts are written in.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &c : t.alerts.calls)
            if (c.kind == u"show")
                out << c.title + QStringLiteral(": ") + c.message;
        return out;
    }
    // Puts the user straight into the app state without a login request; deleteAccount() later
    // looks for this email and token in what was sent.
    void signIn()
    {
        state()->setUserData({QStringLiteral("ana@example.com"), QStringLiteral("Ana"), QStringLiteral("tok")});
    }
};

} // namespace

class TestMoreScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row. Within one test the files stay, which
    // themeSwitch() needs for its second run.
    void cleanup()
    {
        QFile::remove(SQLiteDbProvider::defaultFilePath());
        QFile::remove(Preferences::defaultFilePath());
    }

    // The inner block destroys the first Rig before the second opens the same default files, so
    // the theme can only arrive through storage.
    void themeSwitch()
    {
        {
            Rig rig;
            QVERIFY(!rig.more.darkTheme());
            QSignalSpy moved(&rig.more, &AboutAppRouteState::darkThemeChanged);
            rig.more.setDarkTheme(true);
            QCOMPARE(moved.count(), 1);
            QVERIFY(rig.more.darkTheme());
            QCOMPARE(rig.state()->themeIndex(), 1);
        }
        // The next run starts dark, and the switch shows it.
        Rig again;
        // The stored state is loaded after construction; checking the theme before loading ends
        // could read the value from before the load.
        QTRY_VERIFY(!again.state()->isLoading());
        QVERIFY(again.more.darkTheme());
        again.more.setDarkTheme(false);
        QCOMPARE(again.state()->themeIndex(), 0);
    }

    void backupAndRestoreNeedASignIn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("backup") << QStringLiteral("backupfiles");
        QTest::newRow("restore") << QStringLiteral("restorefiles");
    }
    // The method is called by name, so each row's text must match an invokable method;
    // invokeMethod() returns false otherwise. Signed out, the call leads to the login page; signed
    // in, it navigates nowhere.
    void backupAndRestoreNeedASignIn()
    {
        QFETCH(QString, action);
        Rig rig;
        QVERIFY(QMetaObject::invokeMethod(&rig.more, action.toLatin1().constData()));
        QCOMPARE(rig.t.navigator.lastRoute(), QStringLiteral("/login"));
        rig.signIn();
        // Drops the recorded login route, so the emptiness check below speaks of the second call
        // alone.
        rig.t.navigator.calls.clear();
        QVERIFY(QMetaObject::invokeMethod(&rig.more, action.toLatin1().constData()));
        QVERIFY(rig.t.navigator.calls.isEmpty());
        QCOMPARE(rig.more.backupTypes(), QStringList{QStringLiteral("playlist")});
    }

    void deleteAccount_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("answer"); // "fail": no connection
        QTest::addColumn<QString>("shown");  // last message; empty: none
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("cancelled") << false << QStringLiteral("{\"status\":\"success\"}") << QString() << false;
        QTest::newRow("deleted") << true << QStringLiteral("{\"status\":\"success\",\"message\":\"ok\"}")
                                 << QStringLiteral("Sucesso: Conta excluída com sucesso") << true;
        // Here the request itself succeeds and the refusal is in the body; the service's own
        // message is shown, and the user stays signed in.
        QTest::newRow("refused by the service")
            << true << QStringLiteral("{\"status\":\"error\",\"message\":\"Sessão expirada. Faça login novamente\"}")
            << QStringLiteral("Error: Sessão expirada. Faça login novamente") << false;
        QTest::newRow("no connection") << true << QStringLiteral("fail")
                                       << QStringLiteral("Error: Não foi possível excluir a conta agora. Verifique sua conexão e tente novamente.")
                                       << false;
    }
    void deleteAccount()
    {
        QFETCH(bool, confirmed);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QFETCH(bool, signedOut);
        Rig rig;
        rig.signIn();
        if (answer == u"fail")
            rig.api.setFailure(QStringLiteral("deleteaccount"));
        else
            rig.api.setRawAnswer(QStringLiteral("deleteaccount"), answer.toUtf8(), "text/plain; charset=utf-8");
        // The fake dialog takes its answer from this queue, so it must be filled before the alert
        // opens.
        rig.t.alerts.confirmAnswers.enqueue(confirmed);
        rig.more.deleteAccountAlert();
        QCOMPARE(rig.t.alerts.calls.first().kind, QStringLiteral("confirm"));
        QCOMPARE(rig.t.alerts.calls.first().title, QStringLiteral("Excluir Conta"));
        // A cancelled dialog gives no event to wait for, and a retrying check would pass at once
        // on a count of 0. The fixed wait gives an unwanted request time to appear.
        if (!confirmed) {
            QTest::qWait(30);
            QCOMPARE(rig.api.count(QStringLiteral("deleteaccount")), 0);
            QVERIFY(rig.state()->signedIn());
            return;
        }
        QTRY_COMPARE(rig.shown().size(), 1);
        QCOMPARE(rig.shown().first(), shown);
        QVERIFY(!rig.t.alerts.progressOpen);
        QCOMPARE(rig.state()->signedIn(), !signedOut);
        // The request names the user who was signed in, with the session token.
        const QJsonObject sent = rig.api.lastParams(QStringLiteral("deleteaccount"));
        // A successful deletion has signed the user out by now, so these values show that the
        // request was filled before that.
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), QStringLiteral("ana@example.com"));
        QCOMPARE(sent.value(QStringLiteral("token")).toString(), QStringLiteral("tok"));
    }

    void signOutAsksFirst()
    {
        Rig rig;
        rig.signIn();
        // Two answers for two calls, in order: the first signOut() is declined and must change
        // nothing, the second is accepted.
        rig.t.alerts.confirmAnswers.enqueue(false);
        rig.t.alerts.confirmAnswers.enqueue(true);
        rig.more.signOut();
        QTest::qWait(20);
        QVERIFY(rig.state()->signedIn());
        rig.more.signOut();
        QTRY_VERIFY(!rig.state()->signedIn());
        QCOMPARE(rig.t.alerts.calls.last().title, QStringLiteral("Deseja Sair de Sua Conta?"));
        rig.more.signUp();
        QCOMPARE(rig.t.navigator.lastRoute(), QStringLiteral("/register"));
    }

    void feedbackAndTerms()
    {
        Rig rig;
        UrlCatcher catcher;
        // URL handlers belong to the whole process and call the slot by its name, so open() must
        // remain a slot taking a QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        rig.t.settings().website = QUrl(QStringLiteral("https://tonvela.example/site/"));
        rig.more.sendFeedback();
        rig.more.openBrowserTab();
        // Removed before the first check, because a failing QCOMPARE returns at once and would
        // leave handlers pointing at a destroyed catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened.size(), 2);
        const QUrl mail = catcher.opened.at(0);
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), QStringLiteral("contato@tonvela.test"));
        QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Comentários e recomendações para este aplicativo."));
        QCOMPARE(QUrlQuery(mail).queryItems().size(), 1);
        QCOMPARE(catcher.opened.at(1), QUrl(QStringLiteral("https://tonvela.example/site/terms")));
        QCOMPARE(rig.more.version(), QStringLiteral("0.1.0"));
    }
};

// The moc include that follows is needed because the Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(TestMoreScreen)
#include "tst_more_screen.moc"

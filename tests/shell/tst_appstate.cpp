/*
 * Tests the state shared by the app's pages (theme, signed-in user, loading) together with the
 * first screen, the routes, onboarding and the home page logic built around it. Settings are read
 * asynchronously, so a test either waits for loading to end or attaches its spies before the event
 * loop runs. TestRegistry supplies a full set of services, and StateRig just the state on a
 * temporary settings file. A restart is played by destroying one TestRegistry and building
 * another, which works because stored data outlives it. That is also why the stored files are
 * removed after each test.
 */
#include "accounts/OnboarderPageState.h"
#include "home/HomePageItemState.h"
#include "library/SQLiteDbProvider.h"
#include "shell/AppShell.h"
#include "shell/AppStateNotifier.h"
#include "shell/Preferences.h"
#include "shell/Routes.h"
#include "shell/TextStyles.h"
#include "support/NotifySpies.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Waits for the settings and the user row to be read.
AppStateNotifier *loadedState(TestRegistry &t)
{
    auto *s = t.registry().get<AppStateNotifier>();
    // Waiting runs the event loop, which the asynchronous reads need to finish. A timeout gives
    // null, because QVERIFY can't be used in a function that returns a value; callers verify the
    // pointer instead.
    if (!QTest::qWaitFor([s] { return !s->isLoading() && s->userLoaded(); }))
        return nullptr;
    return s;
}

// Settings of their own and no user store: the state is loaded once the settings are read.
struct StateRig
{
    // The order of these members matters. prefs needs the folder's path when it is built, and
    // destruction runs backwards: the state goes first, then the settings it points to, then the
    // folder.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("prefs.ini"))};
    std::unique_ptr<AppStateNotifier> state;

    // Kept apart from construction so that a test can store settings first. The state returned is
    // still loading, and a caller can attach spies before the event loop delivers anything.
    AppStateNotifier &start()
    {
        Services services;
        services.preferences = &prefs;
        state = std::make_unique<AppStateNotifier>(services);
        return *state;
    }
};

Userdata userOf(const char *email, const char *name)
{
    return {QString::fromLatin1(email), QString::fromLatin1(name)};
}

QStringList names(const char *list)
{
    // Splitting an empty string would give a list with one empty entry, not an empty list. Lists
    // are compared item by item, so the order of the words counts: "themeData themeIndex" is not
    // "themeIndex themeData".
    return list[0] ? QString::fromLatin1(list).split(QLatin1Char(' ')) : QStringList();
}
} // namespace

class TestAppState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and after each data row, also when one fails. By
    // then the function's locals are gone, so the registry has let go of the files.
    void cleanup()
    {
        QFile::remove(Preferences::defaultFilePath());
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    void firstRunIsWhiteAndLoading()
    {
        TestRegistry t;
        auto *s = t.registry().get<AppStateNotifier>();
        // Settings are read asynchronously: the root shows the waiting screen first.
        QVERIFY(s->isLoading());
        // Made before the event loop has had a chance to run, so the signal that ends loading
        // can't be missed.
        QSignalSpy changed(s, &AppStateNotifier::changed);
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(changed.count() >= 1);
        QCOMPARE(s->themeIndex(), 0);
        QCOMPARE(s->themeData().dark, false);
        QVERIFY(!s->signedIn());
        // Signed out, this is the text "null" and not an empty string.
        QCOMPARE(s->emailOrNull(), QStringLiteral("null"));
    }

    void darkSurvivesRestart()
    {
        {
            // The inner block ends the first run: the registry is destroyed before the next one
            // opens the same storage.
            TestRegistry t;
            auto *s = loadedState(t);
            QVERIFY(s);
            QSignalSpy changed(s, &AppStateNotifier::changed);
            s->setTheme(AppTheme::Dark);
            // Index and theme data both move, yet the general signal comes once.
            QCOMPARE(changed.count(), 1);
            QVERIFY(s->themeData().dark);
        }
        TestRegistry restarted;
        auto *s = loadedState(restarted);
        QVERIFY(s);
        QCOMPARE(s->themeIndex(), 1);
        QVERIFY(s->themeData().dark);
    }

    // White is 0 and Dark is 1, so the rows lie above the range, below it, and outside numbers
    // altogether. None may be taken as a theme or stop the loading.
    void themeIndexOutsideRangeStartsWhite_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("2") << QStringLiteral("2");
        QTest::newRow("-1") << QStringLiteral("-1");
        QTest::newRow("text") << QStringLiteral("dark");
    }
    void themeIndexOutsideRangeStartsWhite()
    {
        QFETCH(QString, stored);
        {
            // Scoped so that this writer is gone before the registry reads the setting.
            Preferences p;
            p.setString(QStringLiteral("theme_preference"), stored);
        }
        TestRegistry t;
        auto *s = loadedState(t);
        QVERIFY(s);
        QCOMPARE(s->themeIndex(), 0);
        QVERIFY(!s->themeData().dark);
    }

    // The table holds the current user, not a history: a second sign-in replaces the row. The test
    // then starts again on the same database to see that user come back.
    void signingInTwiceLeavesOneRow()
    {
        {
            TestRegistry t;
            auto *s = loadedState(t);
            QVERIFY(s);
            s->setUserData({QStringLiteral("a@x.com"), QStringLiteral("ana")});
            s->setUserData({QStringLiteral("b@x.com"), QStringLiteral("Bruno")});
            QCOMPARE(s->userName(), QStringLiteral("Bruno"));
            QCOMPARE(s->emailOrNull(), QStringLiteral("b@x.com"));
            // Asked right after the two sign-ins and expected to see their result, so database
            // work has to take effect in the order it was requested.
            auto rows = t.db().query(QStringLiteral("SELECT email, name FROM userdata"));
            rows.waitForFinished();
            QCOMPARE(rows.result()->size(), 1);
            QCOMPARE(rows.result()->first().value(QStringLiteral("name")).toString(), QStringLiteral("Bruno"));
        }
        // The stored user comes back at the next start; signing out removes it.
        TestRegistry t;
        auto *s = loadedState(t);
        QVERIFY(s);
        QVERIFY(s->signedIn());
        QCOMPARE(s->userEmail(), QStringLiteral("b@x.com"));
        // Signing out shows in the state at once, and the query below checks that the stored row
        // went too; otherwise the user would return at the next start.
        s->unsetUserData();
        QVERIFY(!s->signedIn());
        auto rows = t.db().query(QStringLiteral("SELECT * FROM userdata"));
        rows.waitForFinished();
        QVERIFY(rows.result()->isEmpty());
    }

    // Reading the settings announces the end of loading, and the theme only when
    // the stored one is not the White shown meanwhile.
    void loadingAnnouncesWhatMoved_data()
    {
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::addColumn<QStringList>("notified");
        // With nothing stored and with White stored the result is the same: White was already
        // showing, so the end of loading is the one thing to announce.
        QTest::newRow("first run") << -1 << names("isLoading");
        QTest::newRow("white stored") << int(AppTheme::White) << names("isLoading");
        QTest::newRow("dark stored") << int(AppTheme::Dark) << names("isLoading themeData themeIndex");
    }
    void loadingAnnouncesWhatMoved()
    {
        QFETCH(int, stored);
        QFETCH(QStringList, notified);
        StateRig rig;
        // Stored before start(), since the settings are read once the state exists.
        if (stored >= 0)
            rig.prefs.setInt(PrefKeys::themePreference, stored);
        AppStateNotifier &s = rig.start();
        QVERIFY(s.isLoading());
        // The spies come after start() but before the event loop runs. The isLoading() check above
        // confirms that nothing has been announced yet.
        NotifySpies spies(&s);
        QVERIFY(spies.valid());
        QTRY_VERIFY(!s.isLoading());
        QCOMPARE(spies.notified(), notified);
    }

    // Each property, and each text style, announces itself only when its own
    // value moves: a theme change leaves sign-in bindings alone and the reverse.
    void eachPropertyAnnouncesOnlyItsOwnChange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("signedInFirst"); // as "ana" <a@x.com>
        QTest::addColumn<QStringList>("notified");
        QTest::newRow("dark theme") << QStringLiteral("dark") << false << names("themeData themeIndex");
        QTest::newRow("same theme") << QStringLiteral("white") << false << QStringList();
        QTest::newRow("sign in") << QStringLiteral("ana") << false << names("signedIn userEmail userName");
        QTest::newRow("same user again") << QStringLiteral("ana") << true << QStringList();
        // Going from one user to another keeps signedIn true, so it is missing from the list. In
        // the next row the name stays as well, which leaves just the address.
        QTest::newRow("other user") << QStringLiteral("bruno") << true << names("userEmail userName");
        QTest::newRow("same name, new address") << QStringLiteral("ana elsewhere") << true << names("userEmail");
        QTest::newRow("sign out") << QStringLiteral("sign out") << true << names("signedIn userEmail userName");
        QTest::newRow("sign out when out") << QStringLiteral("sign out") << false << QStringList();
    }
    void eachPropertyAnnouncesOnlyItsOwnChange()
    {
        QFETCH(QString, operation);
        QFETCH(bool, signedInFirst);
        QFETCH(QStringList, notified);
        StateRig rig;
        AppStateNotifier &s = rig.start();
        QTRY_VERIFY(!s.isLoading());
        // Done before any spy exists, so this sign-in is not counted as part of the operation
        // under test.
        if (signedInFirst)
            s.setUserData(userOf("a@x.com", "ana"));
        TextStyles styles(&s);
        const QStringList styleNames = names("body1 caption display1 headline medium subhead title");
        // Reads a style by its property name, so one list of names serves the values before, the
        // values after and the notifications.
        const auto styleOf = [&styles](const QString &name) {
            return qvariant_cast<TextStyle>(styles.property(name.toLatin1().constData()));
        };
        QList<TextStyle> stylesBefore;
        for (const QString &name : styleNames)
            stylesBefore << styleOf(name);

        // Attached after the starting values are taken and before the operation, so that what is
        // counted belongs to the operation alone.
        NotifySpies spies(&s);
        NotifySpies styleSpies(&styles);
        QVERIFY(spies.valid());
        QVERIFY(styleSpies.valid());
        QSignalSpy changed(&s, &AppStateNotifier::changed);
        // A name that matches no branch fails the test. Doing nothing instead would let the rows
        // that expect silence pass.
        if (operation == u"dark")
            s.setTheme(AppTheme::Dark);
        else if (operation == u"white")
            s.setTheme(AppTheme::White);
        else if (operation == u"ana")
            s.setUserData(userOf("a@x.com", "ana"));
        else if (operation == u"bruno")
            s.setUserData(userOf("b@x.com", "Bruno"));
        else if (operation == u"ana elsewhere")
            s.setUserData(userOf("ana@y.com", "ana"));
        else if (operation == u"sign out")
            s.unsetUserData();
        else
            QFAIL("unknown operation");

        QCOMPARE(spies.notified(), notified);
        // However many properties move, the general signal comes once, and not at all when none
        // did: the dark theme moves two and gives 1.
        QCOMPARE(changed.count(), notified.isEmpty() ? 0 : 1);
        // A style announces itself exactly when its value moved; only a theme moves them.
        QStringList stylesMoved;
        // The expected list is worked out from the values and not written down, so a style that
        // looks the same in both themes has to stay silent.
        for (int i = 0; i < styleNames.size(); ++i) {
            if (!(styleOf(styleNames.at(i)) == stylesBefore.at(i)))
                stylesMoved << styleNames.at(i);
        }
        QCOMPARE(styleSpies.notified(), stylesMoved);
        // Ties the two together: at least one style moves when the theme does, and none moves on a
        // sign-in or sign-out.
        QCOMPARE(!stylesMoved.isEmpty(), notified.contains(QStringLiteral("themeData")));
    }

    void firstScreenFromOnboardingFlag_data()
    {
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<QString>("screen");
        QTest::newRow("first run") << QString() << QStringLiteral("onboarding");
        QTest::newRow("stored false") << QStringLiteral("false") << QStringLiteral("onboarding");
        QTest::newRow("stored true") << QStringLiteral("true") << QStringLiteral("/home");
        // Text that is neither true nor false counts as not seen, so the user gets the
        // introduction again instead of missing it.
        QTest::newRow("unreadable") << QStringLiteral("maybe") << QStringLiteral("onboarding");
    }
    void firstScreenFromOnboardingFlag()
    {
        QFETCH(QString, stored);
        QFETCH(QString, screen);
        Preferences prefs;
        // An empty column leaves the key unwritten. Writing an empty string would test a stored
        // value, not an absent one.
        if (!stored.isEmpty())
            prefs.setString(QStringLiteral("user_seen_onboarding_page"), stored);
        AppShell shell(&prefs);
        // The screen stays empty until it is asked for, and then arrives later, which is why the
        // last check retries.
        QCOMPARE(shell.firstScreen(), QString());
        shell.getFirstScreen();
        QTRY_COMPARE(shell.firstScreen(), screen);
    }

    void routeTable()
    {
        const QStringList names = {
            QStringLiteral("/home"),          QStringLiteral("/addplaylists"),  QStringLiteral("/playlistsmedia"),
            QStringLiteral("/categoriesmedia"), QStringLiteral("/videoplayer"), QStringLiteral("/livetvplayer"),
            QStringLiteral("/search"),        QStringLiteral("/OnboarderLoginScreen"), QStringLiteral("/comments"),
            QStringLiteral("/replies"),       QStringLiteral("/login"),         QStringLiteral("/register"),
            QStringLiteral("/forgotpassword"), QStringLiteral("/playerpage"),   QStringLiteral("/downloader"),
            QStringLiteral("aboutapp")};
        QStringList inTable;
        for (const auto &r : Routes::table())
            inTable << r.name;
        // Compares the order as well as the names, so adding, dropping or moving a route means
        // changing this list too.
        QCOMPARE(inTable, names);
        // An unknown name leads to the home page and not to an empty screen. "aboutapp" is stored
        // without a slash, so "/aboutapp" counts as unknown.
        QCOMPARE(Routes::screenFor(QStringLiteral("/nowhere")), QStringLiteral("HomePage"));
        // Matched exactly: no slash, no case folding.
        QCOMPARE(Routes::screenFor(QStringLiteral("/aboutapp")), QStringLiteral("HomePage"));
        QCOMPARE(Routes::pageFor(QStringLiteral("/home")), QUrl(QStringLiteral("qrc:/Tonvela/HomePage.qml")));
    }

    void onboardingWaysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("route");
        QTest::newRow("next on last page") << QStringLiteral("next") << QStringLiteral("/home");
        QTest::newRow("close") << QStringLiteral("close") << QStringLiteral("/home");
        QTest::newRow("create account") << QStringLiteral("create") << QStringLiteral("/OnboarderLoginScreen");
    }
    void onboardingWaysOut()
    {
        QFETCH(QString, way);
        QFETCH(QString, route);
        TestRegistry t;
        OnboarderPageState state(&t.registry());
        QCOMPARE(state.items().size(), 4);
        // The state doesn't turn the page itself: it asks through this signal, and the view
        // reports back where it ended up.
        QSignalSpy advance(&state, &OnboarderPageState::advanceRequested);
        if (way == u"next") {
            // The first three presses only turn the page.
            for (int i = 0; i < 3; ++i) {
                state.next();
                QCOMPARE(advance.count(), i + 1);
                // Plays the view's part. Without this report the state would still think it was on
                // the old page. From page 0 of 4, three rounds reach page 3, the last.
                state.onPageViewChange(advance.last().at(0).toInt());
                QVERIFY(t.navigator.calls.isEmpty());
            }
            QVERIFY(state.lastPage());
            // The same call as in the loop, but on the last page it leaves onboarding instead of
            // turning.
            state.next();
        } else if (way == u"close") {
            state.close();
        } else {
            state.onPageViewChange(3); // dragged there
            state.createAccount();
        }
        QCOMPARE(t.navigator.calls.size(), 1);
        QCOMPARE(t.navigator.calls.first().op, QStringLiteral("replace"));
        QCOMPARE(t.navigator.calls.first().route, route);
        // Each way out has to record that onboarding was seen, including the one that goes to the
        // login screen; otherwise the next start would show it again.
        QCOMPARE(AppShell::chooseFirstScreen(t.preferences()), AppShell::FirstScreen::Home);
    }

    void exitAndLogoutDialogs()
    {
        TestRegistry t;
        auto *s = loadedState(t);
        QVERIFY(s);
        HomePageItemState home(&t.registry());
        QSignalSpy exit(&home, &HomePageItemState::exitAccepted);

        // The answers are used up one for each dialog: the first request is declined and the
        // second accepted.
        t.alerts.confirmAnswers << false << true;
        home.requestExit();
        QCOMPARE(exit.count(), 0);
        home.requestExit();
        QCOMPARE(exit.count(), 1);
        QCOMPARE(t.alerts.calls.last().title, QStringLiteral("Saia do aplicativo!"));
        QCOMPARE(t.alerts.calls.last().message, QStringLiteral("Você deseja fechar o aplicativo?"));

        s->setUserData({QStringLiteral("c@x.com"), QStringLiteral("carla")});
        t.alerts.confirmAnswers << false;
        // logout() is a coroutine that waits for the dialog. waitFor() runs the event loop until
        // it has finished, so the checks below see the outcome.
        QCoro::waitFor(home.logout());
        QVERIFY(s->signedIn()); // "Cancelar" keeps the user
        QCOMPARE(t.alerts.calls.last().title, QStringLiteral("Deseja Sair de Sua Conta?"));
        t.alerts.confirmAnswers << true;
        QCoro::waitFor(home.logout());
        QVERIFY(!s->signedIn());
    }

    void tabSelectionWaitsAndIgnoresRepeats()
    {
        TestRegistry t;
        HomePageItemState home(&t.registry());
        QSignalSpy changed(&home, &HomePageItemState::pageIndexChanged);
        home.selectTab(3);
        // The change comes after a delay, so right after the call the old page is still current.
        QCOMPARE(home.pageIndex(), 0);
        QTRY_COMPARE(home.pageIndex(), 3);
        home.selectTab(3); // same tab again: the page (and its model) stays
        // Twice the delay gives a change that was wrongly queued time to show itself. The count
        // stays at the 1 from the first selection.
        QTest::qWait(HomePageItemState::tabSelectDelayMs * 2);
        QCOMPARE(changed.count(), 1);
        // There is no such tab: the request is dropped, not clamped to the nearest one, and page 3
        // stays.
        home.selectTab(9);
        QTest::qWait(HomePageItemState::tabSelectDelayMs * 2);
        QCOMPARE(home.pageIndex(), 3);
    }
};

QTEST_MAIN(TestAppState)
#include "tst_appstate.moc"

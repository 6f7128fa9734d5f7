// The home feed, the categories, the category grid, search, and what a tap
// on a card or tile opens.
#include "BrowseJson.h"
#include "support/FakeAudioOutput.h"

#include "catalogue/CategoriesModel.h"
#include "catalogue/CategoriesScreenRouteState.h"
#include "catalogue/CategoryListModel.h"
#include "home/DashboardModel.h"
#include "home/HomeFeedPrefetch.h"
#include "catalogue/MediaListModel.h"
#include "catalogue/RefreshController.h"
#include "catalogue/SearchModel.h"
#include "library/SQLiteDbProvider.h"
#include "player/AudioPlayerModel.h"
#include "shell/AppShell.h"
#include "shell/AppStateNotifier.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QTest>

namespace {

// Answers are scripted and calls are counted under these endpoint names, so one constant serves
// both sides of a test.
const QString kDiscover = QStringLiteral("discover");
const QString kSearch = QStringLiteral("search");

// Wraps a list in the envelope that the search and fetch_media answers share. An empty array gives
// {"media": []}, a valid answer with no results, which is not the same as an answer without the
// key (see firstSearchFails).
QJsonObject mediaAnswer(const QJsonArray &media)
{
    return QJsonObject{{QStringLiteral("media"), media}};
}

// Keeps the list's order, so comparing the result checks the sequence as well as the membership.
QList<qint64> ids(const QList<Media> &list)
{
    QList<qint64> out;
    for (const Media &m : list)
        out << m.id;
    return out;
}

// The same for lists carried in variants, such as the player's queue and route arguments. A
// variant that holds no Media yields a default-built one, so a wrong element shows up as a wrong
// id rather than being skipped.
QList<qint64> ids(const QVariantList &list)
{
    QList<qint64> out;
    for (const QVariant &v : list)
        out << v.value<Media>().id;
    return out;
}

} // namespace

// Tests of the browsing models against a scripted client. They build the client first, then the
// registry that points at it, then the model. Locals are destroyed in reverse order, so a model
// goes before the registry and client it uses; keep that order in new tests.
class TestBrowseFeedSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and after each data row, when the test's locals
    // are already gone. Removing the database file keeps a user stored by one row from being found
    // by the next.
    void cleanup()
    {
        // The result is ignored because remove() returns false when there is no file, and that is
        // fine here.
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    // --- home feed

    void feedShowsItsSections()
    {
        FakeApiClient api;
        api.setAnswer(kDiscover, BrowseJson::discover());
        TestRegistry f({.api = &api});
        DashboardModel model(&f.registry());
        // Attached before the answer lands, so the tester watches the rows being inserted and not
        // just the finished list. In QtTest mode a broken model contract fails the test.
        QAbstractItemModelTester tester(model.latestAudios(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The call starts with the model.
        QVERIFY(model.isLoading());
        // Checked without running the event loop, so the constructor itself must have issued the
        // request.
        QCOMPARE(api.count(kDiscover), 1);
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.hasError());
        QCOMPARE(model.categories()->count(), 1);
        QCOMPARE(model.categories()->get(0).mediaCount, 35);
        QCOMPARE(ids(model.latestAudios()->items()), (QList<qint64>{30, 31, 32}));
        QCOMPARE(ids(model.trendingAudios()->items()), (QList<qint64>{50}));
        QCOMPARE(ids(model.sliderMedia()->items()), (QList<qint64>{10, 11}));
        // The covers follow the slider items in order: item 10 gives c10.jpg and item 11 gives
        // c11.jpg.
        QCOMPARE(model.sliderCovers(),
                 (QStringList{QStringLiteral("http://127.0.0.1:9/c10.jpg"), QStringLiteral("http://127.0.0.1:9/c11.jpg")}));
        const QJsonObject p = api.lastParams(kDiscover);
        // With nobody signed in, the email goes out as the text "null", neither a JSON null nor a
        // missing key. Comparing the whole object also catches an extra parameter.
        QCOMPARE(p, (QJsonObject{{QStringLiteral("email"), QStringLiteral("null")}, {QStringLiteral("version"), QStringLiteral("v2")}}));
    }

    // Builds one row for each top-level key of a good answer, then rows where the key is present
    // but its content is broken.
    void brokenSectionFailsTheFeed_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        const QJsonObject good = BrowseJson::discover();
        // The keys come from the good answer itself, so a section added there gets its own row.
        // Each row works on a fresh copy and therefore lacks exactly one key.
        for (const QString &key : good.keys()) {
            QJsonObject missing = good;
            missing.remove(key);
            QTest::addRow("no %s", qPrintable(key)) << missing;
        }
        QJsonObject nullVideos = good;
        // A default QJsonValue is JSON null: the key is there but holds no list, unlike in the
        // rows where it was removed.
        nullVideos.insert(QStringLiteral("latest_videos"), QJsonValue());
        QTest::newRow("latest_videos null") << nullVideos;
        QJsonObject badLive = good;
        badLive.insert(QStringLiteral("livestreams"), QJsonArray{QStringLiteral("x")});
        QTest::newRow("livestreams element not an object") << badLive;
        QJsonObject badTrendingVideo = good;
        // The list is well formed, but its one item has text where the id should be a number. A
        // single bad item is enough to fail the whole feed.
        badTrendingVideo.insert(QStringLiteral("trending_videos"),
                                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}});
        QTest::newRow("trending_videos item broken") << badTrendingVideo;
    }

    // Every section is required, even those the feed does not show.
    void brokenSectionFailsTheFeed()
    {
        QFETCH(QJsonObject, answer);
        FakeApiClient api;
        // The queued answer is used up by the first call; the standing one serves the retry. That
        // is how one test sees a failure followed by a success.
        api.queueAnswer(kDiscover, answer);
        api.setAnswer(kDiscover, BrowseJson::discover());
        TestRegistry f({.api = &api});
        DashboardModel model(&f.registry());
        QTRY_VERIFY(model.hasError());
        QVERIFY(!model.isLoading());

        // "Repetir".
        model.loadItems();
        // loadItems() must raise the loading flag at once. Otherwise the wait on the next line
        // would pass before the retry had done anything.
        QVERIFY(model.isLoading());
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.hasError());
        QCOMPARE(model.latestAudios()->count(), 3);
    }

    // The kind travels as an int and is cast back in the test. The connection row has status 0,
    // since no response came back to carry one.
    void feedFailsOnStatusAndConnection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("status 500") << int(ApiError::Kind::Status) << 500;
        QTest::newRow("no connection") << int(ApiError::Kind::Connection) << 0;
    }

    void feedFailsOnStatusAndConnection()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        FakeApiClient api;
        // A standing failure, so a repeated call would fail as well. Both kinds must end in the
        // same state: error shown, loading over.
        api.setFailure(kDiscover, ApiError::Kind(kind), status);
        TestRegistry f({.api = &api});
        DashboardModel model(&f.registry());
        QTRY_VERIFY(model.hasError());
        QVERIFY(!model.isLoading());
    }

    void feedCarriesTheUser()
    {
        FakeApiClient api;
        api.setAnswer(kDiscover, BrowseJson::discover());
        TestRegistry f({.api = &api});
        // Signing in comes before the model is built because the constructor sends the request,
        // and the email has to be known by then.
        f.signIn(QStringLiteral("bia@example.com"));
        DashboardModel model(&f.registry());
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(api.lastParams(kDiscover).value(QStringLiteral("email")), QJsonValue(QStringLiteral("bia@example.com")));
    }

    // --- the feed asked for while the window loads

    void earlyFeed_data()
    {
        QTest::addColumn<bool>("seenOnboarding");
        QTest::addColumn<bool>("heldUntilTheScreen"); // the answer still on its way when the feed is built
        QTest::addColumn<bool>("signInBeforeTheScreen");
        // Total discover calls once the first feed has loaded: the early call plus the feed's own.
        // A reused answer gives 1 + 0, onboarding gives 0 + 1, and a changed user gives 1 + 1 = 2.
        QTest::addColumn<int>("callsWithTheFirstFeed");
        QTest::newRow("answer in before the feed") << true << false << false << 1;
        QTest::newRow("feed waits for the answer") << true << true << false << 1;
        QTest::newRow("first screen is onboarding: not asked") << false << false << false << 1;
        QTest::newRow("another user by then: asked again") << true << false << true << 2;
    }

    // The first feed of the run reuses the early answer when it is for the same
    // user; every later feed (another visit of the tab, "Repetir") asks again.
    void earlyFeed()
    {
        QFETCH(bool, seenOnboarding);
        QFETCH(bool, heldUntilTheScreen);
        QFETCH(bool, signInBeforeTheScreen);
        QFETCH(int, callsWithTheFirstFeed);
        FakeApiClient api;
        api.setAnswer(kDiscover, BrowseJson::discover());
        TestRegistry f({.api = &api, .tempPreferences = true});
        // Written before the shell works out its first screen, which depends on this flag.
        f.preferences().setBool(PrefKeys::userSeenOnboardingPage, seenOnboarding);
        // This shell reads the same preferences the flag was just written to, so its first screen
        // follows the seenOnboarding column.
        f.registry().registerModel<AppShell>([&f](ModelRegistry &) { return new AppShell(&f.preferences()); });
        // The hold has to be in place before start(), or the early answer could arrive before the
        // feed is built.
        if (heldUntilTheScreen)
            api.hold(kDiscover);
        f.registry().get<AppShell>()->getFirstScreen();
        f.registry().get<HomeFeedPrefetch>()->start();
        auto *state = f.registry().get<AppStateNotifier>();
        // Both the user and the first screen must be known before the call count is settled: 1
        // when the feed is the first screen, 0 when onboarding is.
        QTRY_VERIFY(state->userLoaded() && !f.registry().get<AppShell>()->firstScreen().isEmpty());
        QCOMPARE(api.count(kDiscover), seenOnboarding ? 1 : 0);
        // Runs the event loop for 20 ms so the early answer is complete. The first row expects the
        // feed to be loaded straight after construction.
        if (!heldUntilTheScreen)
            QTest::qWait(20); // the answer lands
        // The early call went out with nobody signed in, so its answer now belongs to a different
        // user and must not be shown.
        if (signInBeforeTheScreen)
            f.signIn(QStringLiteral("bia@example.com"));

        {
            // The scope destroys this feed before the later one is built, as when the tab is left
            // and visited again.
            DashboardModel first(&f.registry());
            // An answer already in for the same user is shown at once.
            QCOMPARE(first.isLoading(), !(seenOnboarding && !heldUntilTheScreen && !signInBeforeTheScreen));
            // The held answer keeps the feed loading through 20 ms of events. The call count
            // checked below then shows that it joined the early call instead of sending a second
            // one.
            if (heldUntilTheScreen) {
                QTest::qWait(20);
                QVERIFY(first.isLoading());
                api.release(kDiscover);
            }
            QTRY_VERIFY(!first.isLoading());
            QVERIFY(!first.hasError());
            QCOMPARE(ids(first.latestAudios()->items()), (QList<qint64>{30, 31, 32}));
            QCOMPARE(api.count(kDiscover), callsWithTheFirstFeed);
            if (signInBeforeTheScreen)
                QCOMPARE(api.lastParams(kDiscover).value(QStringLiteral("email")), QJsonValue(QStringLiteral("bia@example.com")));
            first.loadItems();
            QTRY_VERIFY(!first.isLoading());
            QCOMPARE(api.count(kDiscover), callsWithTheFirstFeed + 1);
        }
        // The early answer serves one feed at most. In the first row the total is now 1 early
        // call, 1 retry and 1 for this feed, 3 in all; after a change of user it is 4.
        DashboardModel later(&f.registry());
        QTRY_VERIFY(!later.isLoading());
        QCOMPARE(api.count(kDiscover), callsWithTheFirstFeed + 2);
    }

    // A failed early call shows as the feed's own failure would, and "Repetir" asks again.
    void earlyFeedFailureIsTheFeedsFailure()
    {
        FakeApiClient api;
        // The early call takes this failure, which leaves the standing answer for the retry.
        api.queueFailure(kDiscover, ApiError::Kind::Connection);
        api.setAnswer(kDiscover, BrowseJson::discover());
        TestRegistry f({.api = &api, .tempPreferences = true});
        f.preferences().setBool(PrefKeys::userSeenOnboardingPage, true);
        f.registry().registerModel<AppShell>([&f](ModelRegistry &) { return new AppShell(&f.preferences()); });
        f.registry().get<AppShell>()->getFirstScreen();
        f.registry().get<HomeFeedPrefetch>()->start();
        // Waits until the early call has gone out before building the feed; otherwise the feed's
        // own call could be the one that meets the queued failure.
        QTRY_COMPARE(api.count(kDiscover), 1);
        DashboardModel model(&f.registry());
        QTRY_VERIFY(model.hasError());
        // Still 1: the feed takes over the failure and does not quietly ask again.
        QCOMPARE(api.count(kDiscover), 1);
        model.loadItems();
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.hasError());
        QCOMPARE(api.count(kDiscover), 2);
    }

    // --- categories

    void categoriesLoadAndRetry()
    {
        FakeApiClient api;
        // The first call gets a 502 and the retry gets the standing list.
        api.queueFailure(QStringLiteral("fetch_categories"), ApiError::Kind::Status, 502);
        api.setAnswer(QStringLiteral("fetch_categories"),
                      QJsonObject{{QStringLiteral("categories"),
                                   QJsonArray{BrowseJson::category(1, QStringLiteral("Gospel"), 35),
                                              BrowseJson::category(2, QStringLiteral("MPB"), 0)}}});
        TestRegistry f({.api = &api});
        CategoriesModel model(&f.registry());
        QVERIFY(model.isLoading());
        QTRY_VERIFY(model.hasError());
        QVERIFY(!model.isLoading());
        model.loadItems();
        QTRY_VERIFY(!model.isLoading());
        QVERIFY(!model.hasError());
        // MPB has a media count of 0 and is still listed, so empty categories are not filtered
        // out.
        QCOMPARE(model.categories()->count(), 2);
        QCOMPARE(model.categories()->get(1).name, QStringLiteral("MPB"));
        // Categories are asked for without parameters, so the retry's request is an empty object.
        QCOMPARE(api.paramsOf(QStringLiteral("fetch_categories")).last(), QJsonObject());
    }

    // Rows come in pairs around a break: the last width before it and the first width on it.
    // Columns change at 400, 500, 600, 650 and 1000. The ratio also changes on its own at 450,
    // 720, 750, 820, 1080, 1300, 1600 and 1800.
    void grid_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("ratio");
        QTest::newRow("0") << 0.0 << 1 << 2.0;
        // A fractional width just under the break stays at one column, so widths are not rounded
        // before they are compared.
        QTest::newRow("399.5") << 399.5 << 1 << 2.0;
        QTest::newRow("400") << 400.0 << 2 << 1.0;
        QTest::newRow("449") << 449.0 << 2 << 1.0;
        QTest::newRow("450") << 450.0 << 2 << 1.2;
        QTest::newRow("499") << 499.0 << 2 << 1.2;
        QTest::newRow("500") << 500.0 << 3 << 0.9;
        QTest::newRow("599") << 599.0 << 3 << 0.9;
        QTest::newRow("600") << 600.0 << 4 << 0.75;
        QTest::newRow("640") << 640.0 << 4 << 0.75;
        QTest::newRow("649") << 649.0 << 4 << 0.75;
        QTest::newRow("650") << 650.0 << 5 << 0.6;
        QTest::newRow("719") << 719.0 << 5 << 0.6;
        QTest::newRow("720") << 720.0 << 5 << 0.7;
        QTest::newRow("749") << 749.0 << 5 << 0.7;
        QTest::newRow("750") << 750.0 << 5 << 0.8;
        QTest::newRow("819") << 819.0 << 5 << 0.8;
        QTest::newRow("820") << 820.0 << 5 << 0.9;
        QTest::newRow("999") << 999.0 << 5 << 0.9;
        // Here the column count alone changes, from 5 to 6; the ratio stays at 0.9.
        QTest::newRow("1000") << 1000.0 << 6 << 0.9;
        QTest::newRow("1079") << 1079.0 << 6 << 0.9;
        QTest::newRow("1080") << 1080.0 << 6 << 1.0;
        QTest::newRow("1299") << 1299.0 << 6 << 1.0;
        QTest::newRow("1300") << 1300.0 << 6 << 1.2;
        QTest::newRow("1599") << 1599.0 << 6 << 1.2;
        QTest::newRow("1600") << 1600.0 << 6 << 1.5;
        QTest::newRow("1700") << 1700.0 << 6 << 1.5;
        QTest::newRow("1799") << 1799.0 << 6 << 1.5;
        // The ratio drops from 1.5 back to 1.0 here, so it does not simply grow with the width.
        // Columns remain at 6.
        QTest::newRow("1800") << 1800.0 << 6 << 1.0;
        QTest::newRow("3840") << 3840.0 << 6 << 1.0;
    }

    void grid()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, ratio);
        QCOMPARE(CategoriesGrid::getItemCount(width), columns);
        // QCOMPARE compares doubles with a small tolerance, so ratios such as 0.7 need no exact
        // binary match.
        QCOMPARE(CategoriesGrid::getItemchildAspectRatio(width), ratio);
    }

    // --- search

    void firstSearch()
    {
        FakeApiClient api;
        api.setAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(1, 5)));
        TestRegistry f({.api = &api});
        SearchModel model(&f.registry());
        // Idle means that no search was made yet. It is a separate state from a search that found
        // nothing.
        QVERIFY(model.isIdle());
        QCOMPARE(model.contactEmail(), QStringLiteral("contato@tonvela.test"));
        model.searchArticles(QStringLiteral("ave maria"));
        // The state and the query change inside searchArticles() itself, before any answer can
        // arrive.
        QVERIFY(!model.isIdle());
        QVERIFY(model.isSearching());
        QCOMPARE(model.query(), QStringLiteral("ave maria"));
        QTRY_VERIFY(!model.isSearching());
        QVERIFY(!model.hasError());
        QCOMPARE(model.results()->count(), 5);
        // "offset" is a JSON number here.
        QCOMPARE(api.lastParams(kSearch), (QJsonObject{{QStringLiteral("offset"), 0},
                                                       {QStringLiteral("query"), QStringLiteral("ave maria")},
                                                       {QStringLiteral("version"), QStringLiteral("v2")}}));
    }

    void emptyQueryIsSent()
    {
        FakeApiClient api;
        api.setAnswer(kSearch, mediaAnswer({}));
        TestRegistry f({.api = &api});
        SearchModel model(&f.registry());
        model.searchArticles(QString());
        QTRY_VERIFY(!model.isSearching());
        // The query is sent as an empty string. Had the key been left out, value() would return an
        // undefined value and the comparison would fail.
        QCOMPARE(api.lastParams(kSearch).value(QStringLiteral("query")), QJsonValue(QString()));
        // Nothing found is an empty list, not the not-found message.
        QVERIFY(!model.hasError());
        QVERIFY(!model.isIdle());
        QCOMPARE(model.results()->count(), 0);
    }

    void furtherResults_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("offered");
        QTest::newRow("20 results") << 20 << false;
        QTest::newRow("21 results") << 21 << true;
    }

    // Pull-up is offered only above 20 results; it asks from results + 1.
    void furtherResults()
    {
        QFETCH(int, held);
        QFETCH(bool, offered);
        FakeApiClient api;
        // The first search gets ids from 1 and the next page gets ids from 100, so the two pages
        // share no id.
        api.queueAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(1, held)));
        api.setAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(100, 3)));
        TestRegistry f({.api = &api});
        SearchModel model(&f.registry());
        QAbstractItemModelTester tester(model.results(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.searchArticles(QStringLiteral("a"));
        QTRY_COMPARE(model.results()->count(), held);
        QCOMPARE(model.canLoadMore(), offered);
        model.fetchMoreSearch();
        // fetchMoreSearch() was called even though it is not offered, so the model itself has to
        // refuse. The short wait gives a stray request time to show up in the count.
        if (!offered) {
            QTest::qWait(20);
            QCOMPARE(api.count(kSearch), 1);
            return;
        }
        QCOMPARE(model.refreshController()->footerState(), RefreshController::Loading);
        // The new page is added to the old one: 21 + 3 = 24 results.
        QTRY_COMPARE(model.results()->count(), held + 3);
        QCOMPARE(model.refreshController()->footerState(), RefreshController::FooterIdle);
        // With 21 results held, the offset is 22. Unlike the first search, this request carries no
        // "version".
        QCOMPARE(api.lastParams(kSearch),
                 (QJsonObject{{QStringLiteral("query"), QStringLiteral("a")}, {QStringLiteral("offset"), held + 1}}));
    }

    // Three separate ways to fail: a body that would parse but comes with status 500, valid JSON
    // without "media", and a body that is not JSON although its content type says so.
    void firstSearchFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("status 500") << QByteArray("{\"media\": []}") << 500;
        QTest::newRow("no media") << QByteArray("{\"items\": []}") << 200;
        QTest::newRow("not json") << QByteArray("<html>") << 200;
    }

    void firstSearchFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        FakeApiClient api;
        // A first search that succeeds leaves 4 results in the list, so the failing one has
        // something to clear.
        api.queueAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(1, 4)));
        api.setRawAnswer(kSearch, body, "application/json; charset=utf-8", status);
        TestRegistry f({.api = &api});
        SearchModel model(&f.registry());
        model.searchArticles(QStringLiteral("um"));
        QTRY_COMPARE(model.results()->count(), 4);
        model.searchArticles(QStringLiteral("dois"));
        QTRY_VERIFY(!model.isSearching());
        QVERIFY(model.hasError());
        QCOMPARE(model.results()->count(), 0);
        // A failed first page is reported in the header, while a failed further page is reported
        // in the footer (see furtherResultsFail).
        QCOMPARE(model.refreshController()->headerState(), RefreshController::RefreshFailed);
        QVERIFY(!model.canLoadMore());
    }

    void furtherResultsFail()
    {
        FakeApiClient api;
        // 24 results are above the limit of 20, so asking for more is allowed and reaches the
        // failure.
        api.queueAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(1, 24)));
        api.setFailure(kSearch, ApiError::Kind::Status, 500);
        TestRegistry f({.api = &api});
        SearchModel model(&f.registry());
        model.searchArticles(QStringLiteral("a"));
        QTRY_COMPARE(model.results()->count(), 24);
        model.fetchMoreSearch();
        QTRY_COMPARE(model.refreshController()->footerState(), RefreshController::LoadFailed);
        // A failed further page keeps what was already found, and hasError() stays false because
        // it speaks for the first page.
        QCOMPARE(model.results()->count(), 24);
        QVERIFY(!model.hasError());
    }

    void lateAnswerAfterClearing_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("results") << false;
        QTest::newRow("failure") << true;
    }

    // The field was cleared while the search was on its way: its answer,
    // results or failure, changes nothing; the screen stays on the icon.
    void lateAnswerAfterClearing()
    {
        QFETCH(bool, fails);
        FakeApiClient api;
        // The 30 results exceed the limit of 20, so a late answer let through would show in
        // canLoadMore() as well as in the count.
        if (fails)
            api.setFailure(kSearch, ApiError::Kind::Status, 500);
        else
            api.setAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(1, 30)));
        TestRegistry f({.api = &api});
        SearchModel model(&f.registry());
        // Without the hold the answer could arrive before cancelSearch(), and the test would no
        // longer cover a late one.
        api.hold(kSearch);
        model.searchArticles(QStringLiteral("ave"));
        QTRY_COMPARE(api.count(kSearch), 1);
        model.cancelSearch();
        QVERIFY(model.isIdle());
        QVERIFY(!model.isSearching());
        api.release(kSearch);
        // The checks below already hold before the answer lands, so a QTRY macro would pass at
        // once. A fixed wait gives the late answer time to do its damage.
        QTest::qWait(50);
        QVERIFY(model.isIdle());
        QVERIFY(!model.isSearching());
        QVERIFY(!model.hasError());
        QCOMPARE(model.results()->count(), 0);
        QVERIFY(!model.canLoadMore());
    }

    // Only the latest search's answer counts.
    void newerSearchWins()
    {
        FakeApiClient api;
        // Answers are handed out in call order: "a" gets ids 1 and 2, "b" gets 10 to 12. The final
        // ids therefore tell which search filled the list.
        api.queueAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(1, 2)));
        api.queueAnswer(kSearch, mediaAnswer(BrowseJson::mediaRange(10, 3)));
        TestRegistry f({.api = &api});
        SearchModel model(&f.registry());
        api.hold(kSearch);
        model.searchArticles(QStringLiteral("a"));
        model.searchArticles(QStringLiteral("b"));
        // Both requests are out before either is answered, so the two answers really compete.
        QTRY_COMPARE(api.count(kSearch), 2);
        api.release(kSearch);
        QTRY_VERIFY(!model.isSearching());
        // The older answer may land after the newer one, so it gets time to overwrite or extend
        // the list before the ids are checked.
        QTest::qWait(20);
        QCOMPARE(ids(model.results()->items()), (QList<qint64>{10, 11, 12}));
        QCOMPARE(model.query(), QStringLiteral("b"));
    }

    // --- opening an item

    // An audio card queues the audio items of its list, in order, and opens
    // the player; a video opens the video screen with the list's videos.
    void openingItems()
    {
        FakeApiClient api;
        // Audio and video alternate, so an item's position in this list differs from its position
        // in the queue built from it.
        api.setAnswer(QStringLiteral("fetch_media"),
                      mediaAnswer(QJsonArray{BrowseJson::media(1), BrowseJson::media(2, QStringLiteral("video")),
                                             BrowseJson::media(3), BrowseJson::media(4, QStringLiteral("video")),
                                             BrowseJson::media(5)}));
        TestRegistry f({.api = &api});
        MediaListModel list(&f.registry());
        {
            // The page is fetched through the client to obtain parsed Media, and waitFor() runs an
            // event loop until the task is done. The list model is then filled by hand and makes
            // no request of its own here.
            auto page = api.fetchMedia(QString(), 0);
            auto result = QCoro::waitFor(std::move(page));
            QVERIFY(result.ok());
            list.setItems(*result);
        }
        // Index 2 is the audio with id 3. In the queue of 1, 3, 5 it is at index 1, so passing the
        // list index on unchanged would start id 5.
        list.openItem(2);
        QCOMPARE(f.navigator.lastRoute(), QStringLiteral("/playerpage"));
        auto *player = f.registry().get<AudioPlayerModel>();
        QCOMPARE(ids(player->playlist()), (QList<qint64>{1, 3, 5}));
        QTRY_VERIFY(player->hasCurrentMedia());
        QCOMPARE(player->currentMedia()->id, 3);
        // The output stays null until the player makes one, so it has to be waited for before it
        // is read.
        QTRY_VERIFY(f.output);
        QTRY_COMPARE(f.output->played.size(), 1);
        QCOMPARE(f.output->played.first(), QUrl(QStringLiteral("http://127.0.0.1:9/m3.mp3")));

        // Index 3 is the video with id 4. The tapped item and the list's videos, 2 and 4, travel
        // together in the route arguments.
        list.openItem(3);
        QCOMPARE(f.navigator.lastRoute(), QStringLiteral("/videoplayer"));
        const auto args = qvariant_cast<ScreenArguements>(f.navigator.calls.last().arguments);
        QCOMPARE(args.item.value<Media>().id, 4);
        QCOMPARE(ids(args.list), (QList<qint64>{2, 4}));
        // The queue is untouched by a video.
        QCOMPARE(ids(player->playlist()), (QList<qint64>{1, 3, 5}));

        // Index 9 lies outside the five items. Such a tap must be ignored, so the number of
        // recorded navigator calls stays the same.
        const int pushes = int(f.navigator.calls.size());
        list.openItem(9);
        QCOMPARE(f.navigator.calls.size(), pushes);
    }

    void openingACategory()
    {
        FakeApiClient api;
        TestRegistry f({.api = &api});
        CategoryListModel list(&f.registry());
        Categories c;
        c.id = 7;
        c.name = QStringLiteral("Gospel");
        list.setItems({c});
        list.openItem(0);
        QCOMPARE(f.navigator.lastRoute(), QStringLiteral("/categoriesmedia"));
        const auto args = qvariant_cast<ScreenArguements>(f.navigator.calls.last().arguments);
        // The whole category is passed to the screen, not just its id, so it is compared as a
        // value.
        QCOMPARE(args.item.value<Categories>(), c);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// for the test to link.
QTEST_MAIN(TestBrowseFeedSearch)
#include "tst_browse_feed_search.moc"

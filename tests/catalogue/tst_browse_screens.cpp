// The browsing screens in the program's window, over a scripted loopback
// server: what each state shows, the footer texts, pull-down and pull-up by
// wheel and by drag, the category grid by width, a category's sub-category
// row, search, and the keyboard (Ctrl+F, Esc).
#include "support/LoopbackServer.h"
#include "BrowseJson.h"

#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "home/HomeFeedPrefetch.h"
#include "library/SQLiteDbProvider.h"
#include "support/FakeAudioOutput.h"
#include "player/AudioPlayerModel.h"
#include "shell/AppShell.h"
#include "shell/DeploymentSettings.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/DialogAlerts.h"
#include "shell/QuickToasts.h"
#include "shell/StackNavigator.h"
#include "support/ProgramWindow.h"
#include "support/TestPictures.h"

#include <QFile>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Answer = LoopbackServer::Answer;

// Only the body is set, so the status and content type stay at the defaults of Answer. Callers
// that need an error use failure() instead.
Answer json(const QJsonObject &o)
{
    Answer a;
    a.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return a;
}

// An empty array gives {"media":[]}, a successful answer with no items. That is a different case
// from failure(), and the first-page test relies on the two being told apart.
Answer mediaPage(const QJsonArray &media)
{
    return json(QJsonObject{{QStringLiteral("media"), media}});
}

// The body is still valid JSON, so the status of 500 is what marks this answer as an error, not a
// parse problem.
Answer failure()
{
    Answer a;
    a.status = 500;
    a.body = "{}";
    return a;
}

// Every cover: a small grey picture.
Answer picture()
{
    // Encoded once, on the first call, and shared by the later answers, since a window may ask for
    // many covers.
    static const QByteArray png = pngOf(Qt::gray, QSize(8, 8));
    Answer a;
    a.contentType = "image/png";
    a.body = png;
    return a;
}

// The program's window over a loopback server whose answers are scripted per
// endpoint: one-shot answers first, then the standing one.
struct Window : ProgramWindow
{
    // Member order matters here. The server is built before the client that takes its base
    // address, and the temporary folder before the image cache that takes its path. They are
    // destroyed in the reverse order.
    LoopbackServer server;
    HttpApiClient api{server.base()};
    // Both tables are keyed by endpoint name, such as "fetch_media". A test may change them at any
    // point, because they are read afresh for each request.
    QHash<QString, QList<Answer>> queued;
    QHash<QString, Answer> standing;
    QTemporaryDir imageCacheDir;
    ImageCacheFactory images{imageCacheDir.path()};

    Window()
    {
        // Runs before the discover() call below and before the tests build their own JSON, because
        // the server's address is known only at run time.
        BrowseJson::setAssetBase(server.base().toString());
        // The handler holds a pointer to this Window and reads its tables, so the object has to
        // stay where it was built for as long as the server may call it.
        server.handler = [this](const LoopbackServer::Request &r) {
            // Pictures are answered before the tables are looked at, so a cover request can't use
            // up a one-shot answer meant for an endpoint.
            if (r.path.endsWith(".jpg"))
                return picture();
            // Takes what follows the second slash: "/x/discover" splits into "", "x" and
            // "discover", and gives "discover". Any deeper slashes stay in the key.
            const QString endpoint = QString::fromLatin1(r.path).section(u'/', 2);
            // A reference, so that takeFirst() shortens the stored list. An endpoint not seen
            // before gets an empty list here and falls through to the standing answer.
            QList<Answer> &q = queued[endpoint];
            if (!q.isEmpty())
                return q.takeFirst();
            // An endpoint that nothing was scripted for gets an empty media page, not an error. A
            // test that wants an offline state has to queue failure().
            return standing.value(endpoint, mediaPage({}));
        };
        // Gives each window a working home feed by default. A test that inserts the same key
        // replaces it.
        standing.insert(QStringLiteral("discover"), json(BrowseJson::discover()));
        // The search test looks for this address inside the "not found" text, so the two have to
        // match.
        settings.contactEmail = QStringLiteral("contato@tonvela.test");
        // Set before start(), as the tests expect HomePage to be the first page after loading.
        prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        // The player gets a fake output, owned by the parent passed in, so the tests don't depend
        // on a sound device.
        start(&api, [](QObject *parent) -> AudioOutput * { return new FakeAudioOutput(parent); });
    }
    // Closing here, and not in the base class, matters: the server, the client and the image cache
    // are members of this struct and are already gone when the base destructor runs.
    ~Window() override { close(); }
    bool load()
    {
        return ProgramWindow::load([this](QQmlEngine &e) { ImageCacheFactory::install(e, images); });
    }
    // Counts whole last path segments: the added slash keeps "media" from matching "fetch_media".
    // Requests answered with a failure count too, as the server's list holds what was asked, not
    // how it went.
    int requests(const QString &endpoint) const
    {
        int n = 0;
        for (const auto &r : server.requests)
            n += QString::fromLatin1(r.path).endsWith(QLatin1Char('/') + endpoint) ? 1 : 0;
        return n;
    }
    // Searches from the newest request back and returns the "data" object of its JSON body. With
    // no matching request the result is empty, so a value read from it compares as an empty string
    // and the check fails.
    QJsonObject lastParams(const QString &endpoint) const
    {
        for (auto it = server.requests.crbegin(); it != server.requests.crend(); ++it) {
            if (QString::fromLatin1(it->path).endsWith(QLatin1Char('/') + endpoint))
                return QJsonDocument::fromJson(it->body).object().value(QStringLiteral("data")).toObject();
        }
        return {};
    }
};

using QuickTree::descendants;
using QuickTree::find;

// Hidden items are included, and the order is that of the tree walk. Callers that care about
// position on screen sort by scene coordinates, and those after one tile compare its title.
QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *i : descendants(root)) {
        if (i->objectName() == name)
            out.append(i);
    }
    return out;
}

// A null item counts as not shown, so this can be polled before the item exists. For the same
// reason `!shown(...)` also holds for a name that isn't in the tree. Visibility takes in the
// parents, but the opacity checked is the item's own.
bool shown(QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0;
}

// Texts the user can see under `root`.
QStringList visibleTexts(QQuickItem *root)
{
    QStringList out;
    for (QQuickItem *i : descendants(root)) {
        // The type is tested by class name, which also covers types derived from the plain text
        // item. An item under a hidden parent reports itself as not visible and is skipped.
        if (!i->isVisible() || !i->inherits("QQuickText"))
            continue;
        const QString t = i->property("text").toString();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// The whole text has to match. Returns the first visible match, or null, which makes a surrounding
// QVERIFY fail.
QQuickItem *findText(QQuickItem *root, const QString &text)
{
    for (QQuickItem *i : descendants(root)) {
        if (i->isVisible() && i->inherits("QQuickText") && i->property("text").toString() == text)
            return i;
    }
    return nullptr;
}

using QuickTree::click;

// A positive count turns the wheel up, which at the top of a list is a pull down; a negative count
// does the opposite. With notches = -3, three events of -120 are sent.
void wheel(QQuickWindow *window, QQuickItem *over, int notches)
{
    const QPointF p = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
    for (int i = 0; i < std::abs(notches); ++i) {
        // 120 is the standard angle for one notch of a mouse wheel. The pixel delta is empty and
        // there is no scroll phase, as with a plain wheel and unlike a touchpad.
        QWheelEvent e(p, window->mapToGlobal(p), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &e);
        // Lets the event loop run between notches, so the list can react to each one in turn.
        QTest::qWait(16);
    }
}

// Presses at the item's centre and moves in 20 small steps, so the movement is seen as a drag and
// not as one jump. A positive dy pulls down.
void drag(QQuickWindow *window, QQuickItem *over, int dy)
{
    const QPoint from = over->mapToScene(QPointF(over->width() / 2, over->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the integer steps even: with dy = 200 the offsets are
        // 10, 20, up to 200. Dividing i by steps first would give 0 until the last step.
        QTest::mouseMove(window, from + QPoint(0, dy * i / steps));
        QTest::qWait(10);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, dy));
}

// Keys go to the window, not to a field, so the target needs active focus first. The search test
// waits for that before typing.
void typeText(QQuickWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// Invokes the tab bar's "tapped" directly, without a mouse position. In these tests index 1 leads
// to AudioScreen, 3 to CategoriesScreen and 4 to MediaScreen.
void selectTab(Window &w, int index)
{
    QMetaObject::invokeMethod(find(w.page(), QStringLiteral("tabBar")), "tapped", Q_ARG(int, index));
}

} // namespace

// Each test builds its own Window, so the server script and the request list start fresh every
// time. QTRY_ macros keep the event loop running until their condition holds or time runs out;
// plain QVERIFY and QCOMPARE look at the state as it is now. Use the first kind for whatever
// depends on an answer or an animation.
class TestBrowseScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when a check failed. The
    // Window is local to the test, so it is already destroyed when the files are removed. The next
    // test then starts with no saved preferences and an empty library, which homeFeed() needs for
    // its last strips.
    void cleanup()
    {
        QFile::remove(Preferences::defaultFilePath());
        QFile::remove(SQLiteDbProvider::defaultFilePath());
    }

    // The feed: its strips in order, an empty strip's message; offline, then "Repetir".
    void homeFeed()
    {
        Window w;
        QJsonObject feed = BrowseJson::discover();
        feed.insert(QStringLiteral("trending_audios"), QJsonArray());
        // The first request gets the failure and the retry gets the standing feed, which accounts
        // for the two requests counted after the click.
        w.queued[QStringLiteral("discover")] = {failure()};
        w.standing.insert(QStringLiteral("discover"), json(feed));
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        QTRY_VERIFY(shown(find(w.page(), QStringLiteral("NoitemScreen"))));
        QStringList texts = visibleTexts(find(w.page(), QStringLiteral("NoitemScreen")));
        QVERIFY(texts.contains(QStringLiteral("Ooops! Você está sem Internet?")));
        QVERIFY(texts.contains(QStringLiteral("Repetir")));

        click(w.window, find(w.page(), QStringLiteral("retryButton")));
        QTRY_VERIFY(shown(find(w.page(), QStringLiteral("dashboardSections"))));
        QVERIFY(!shown(find(w.page(), QStringLiteral("NoitemScreen"))));
        QCOMPARE(w.requests(QStringLiteral("discover")), 2);

        QQuickItem *sections = find(w.page(), QStringLiteral("dashboardSections"));
        QQuickItem *categories = find(sections, QStringLiteral("categoriesStrip"));
        QQuickItem *latest = find(sections, QStringLiteral("latestStrip"));
        QQuickItem *trending = find(sections, QStringLiteral("trendingStrip"));
        QVERIFY(categories && latest && trending);
        QVERIFY(categories->y() < latest->y());
        QVERIFY(latest->y() < trending->y());
        // The cards may come after the strip itself, so this one waits.
        QTRY_VERIFY(findText(categories, QStringLiteral("35 Playbacks")));
        QVERIFY(visibleTexts(latest).contains(QStringLiteral("Novos Playbacks de todas as categorias")));
        QVERIFY(visibleTexts(trending).contains(QStringLiteral("Nenhum item para exibir")));
        // Shows that the message belongs to the strip without items and isn't put on every strip.
        QVERIFY(!visibleTexts(latest).contains(QStringLiteral("Nenhum item para exibir")));
        // The library strips follow, empty on a new installation.
        QQuickItem *playlists = find(sections, QStringLiteral("playlistsStrip"));
        QQuickItem *favourites = find(sections, QStringLiteral("favouritesStrip"));
        QVERIFY(playlists && favourites);
        QVERIFY(trending->y() < playlists->y());
        QVERIFY(playlists->y() < favourites->y());
        QVERIFY(visibleTexts(playlists).contains(QStringLiteral("Nenhum item para exibir")));
        QVERIFY(visibleTexts(favourites).contains(QStringLiteral("Meus Favoritos")));
        QVERIFY(visibleTexts(favourites).contains(QStringLiteral("Nenhum item para exibir")));
    }

    // A strip below the fold asks for no pictures until it is scrolled to, whether
    // the feed was in before the screen was built (as at start) or came after.
    void feedPicturesBelowFold_data()
    {
        QTest::addColumn<bool>("prefetched");
        QTest::newRow("feed asked for while the window loads") << true;
        QTest::newRow("feed asked for by the screen") << false;
    }
    void feedPicturesBelowFold()
    {
        QFETCH(bool, prefetched);
        Window w;
        // The leading slash in the names passed in makes this match a whole file name. It looks
        // through all requests so far, so once true for a file it stays true.
        const auto asked = [&w](const char *file) {
            for (const auto &r : w.server.requests) {
                if (r.path.endsWith(file))
                    return true;
            }
            return false;
        };
        // In this row the answer is in before the window is loaded. In the other row nothing is
        // prefetched and the screen has to ask for the feed itself.
        if (prefetched) {
            w.registry->get<AppShell>()->getFirstScreen();
            auto *prefetch = w.registry->get<HomeFeedPrefetch>();
            prefetch->start();
            QTRY_VERIFY(prefetch->hasAnswer());
        }
        QVERIFY(w.load());
        // A fixed size decides which strips lie below the fold. The checks on c50.jpg and l.jpg
        // depend on the trending and live strips starting outside the view.
        w.window->resize(1100, 600);
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        QQuickItem *sections = find(w.page(), QStringLiteral("dashboardSections"));
        QTRY_VERIFY(shown(sections));
        // Asked for in the same pass as the latest strip's would have been.
        QTRY_VERIFY(asked("/c30.jpg"));
        QTRY_VERIFY(asked("/c32.jpg"));
        // A prefetched feed is the one shown, not asked for again.
        QCOMPARE(w.requests(QStringLiteral("discover")), 1);
        QVERIFY(!asked("/c50.jpg"));
        QVERIFY(!asked("/l.jpg"));

        // The feed's content item is what scrolls; the test moves it by setting contentY, without
        // a gesture.
        QQuickItem *flick = sections->property("contentItem").value<QQuickItem *>();
        QQuickItem *trending = find(sections, QStringLiteral("trendingStrip"));
        QQuickItem *live = find(sections, QStringLiteral("liveStrip"));
        QVERIFY(flick && trending && live);
        // Their cards come a moment after the feed without any scrolling (for the keyboard
        // and the accessibility tree), their pictures still unasked for.
        QQuickItem *trendingCards = find(trending, QStringLiteral("stripCards"));
        QVERIFY(trendingCards);
        QTRY_VERIFY(trendingCards->property("count").toInt() > 0);
        QTRY_VERIFY(findText(trending, QStringLiteral("Item 50")));
        QVERIFY(!asked("/c50.jpg"));
        // Puts the view's lower edge 10 pixels below the strip's top. With the strip at 900 and a
        // view height of 500, contentY is 410 and the view ends at 910, so just a sliver of the
        // strip is enough to ask for its pictures.
        flick->setProperty("contentY", trending->y() - flick->height() + 10);
        QTRY_VERIFY(asked("/c50.jpg"));
        QVERIFY(!asked("/l.jpg"));
        flick->setProperty("contentY", live->y());
        QTRY_VERIFY(asked("/l.jpg"));
        // Scrolled back, nothing is let go of or asked for again.
        const qsizetype before = w.server.requests.size();
        flick->setProperty("contentY", 0);
        // The absence of a request can't be waited for, so the test gives a stray one 100 ms to
        // turn up before it compares the totals.
        QTest::qWait(100);
        QCOMPARE(w.server.requests.size(), before);
    }

    // The listing tab: header row, tiles, footer texts, a failed later page.
    void listingTab()
    {
        Window w;
        // The first page gets twelve items and the next request fails, in that order.
        w.queued[QStringLiteral("fetch_media")] = {mediaPage(BrowseJson::mediaRange(1, 12)), failure()};
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        selectTab(w, 1);
        QTRY_VERIFY(find(w.page(), QStringLiteral("AudioScreen")));
        QQuickItem *screen = find(w.page(), QStringLiteral("AudioScreen"));
        // Waits for some tiles and not for all twelve, as a list may build only those near its
        // view.
        QTRY_COMPARE(findAll(screen, QStringLiteral("ItemTile")).size() > 0, true);
        QVERIFY(findText(screen, QStringLiteral("Últimos Adicionados")));
        QVERIFY(findText(screen, QStringLiteral("Puxe para Carregar")));
        // The page number is sent as a string. Were it a JSON number, toString() would give an
        // empty string and this would fail.
        QCOMPARE(w.lastParams(QStringLiteral("fetch_media")).value(QStringLiteral("page")).toString(), QStringLiteral("0"));

        // Views: 12 shows "12 view(s)", 0 shows nothing; durations as HH:MM:SS.
        QQuickItem *third = nullptr, *first = nullptr;
        for (QQuickItem *tile : findAll(screen, QStringLiteral("ItemTile"))) {
            const QString title = find(tile, QStringLiteral("tileTitle"))->property("text").toString();
            if (title == QStringLiteral("Item 3"))
                third = tile;
            if (title == QStringLiteral("Item 1"))
                first = tile;
        }
        QVERIFY(first && third);
        QCOMPARE(find(first, QStringLiteral("tileViews"))->property("text").toString(), QStringLiteral("12 view(s)"));
        QCOMPARE(find(third, QStringLiteral("tileViews"))->property("text").toString(), QString());
        // 00:03:35 is 215 seconds; the hours are written even when they are zero.
        QCOMPARE(find(first, QStringLiteral("tileDuration"))->property("text").toString(), QStringLiteral("00:03:35"));

        QQuickItem *list = find(screen, QStringLiteral("listingList"));
        // Asks for the next page directly. The gestures that lead to the same request are tested
        // in pullGestures().
        QMetaObject::invokeMethod(list, "loadMoreRequested");
        QTRY_VERIFY(findText(screen, QStringLiteral("Falha ao carregar! Clique em repetir!")));
        // A failed later page is reported by its text alone; the full offline message must stay
        // away, since there are items to show.
        QVERIFY(!shown(find(screen, QStringLiteral("NoitemScreen"))));
    }

    void listingFirstPage_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty") << false;
        QTest::newRow("failed") << true;
    }

    // An empty first page shows the header row alone; a failed one the
    // offline message, whose "Repetir" loads again.
    void listingFirstPage()
    {
        QFETCH(bool, fails);
        Window w;
        w.queued[QStringLiteral("getTrendingMedia")] = {fails ? failure() : mediaPage({})};
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        selectTab(w, 4);
        QTRY_VERIFY(find(w.page(), QStringLiteral("MediaScreen")));
        QQuickItem *screen = find(w.page(), QStringLiteral("MediaScreen"));
        QTRY_COMPARE(w.requests(QStringLiteral("getTrendingMedia")), 1);
        QTRY_COMPARE(shown(find(screen, QStringLiteral("NoitemScreen"))), fails);
        // In the "empty" row the check above passes at once, because nothing is shown yet. The
        // pause and the second check catch an offline message that would appear late.
        QTest::qWait(50);
        QCOMPARE(shown(find(screen, QStringLiteral("NoitemScreen"))), fails);
        QCOMPARE(shown(find(screen, QStringLiteral("listingList"))), !fails);
        QCOMPARE(findAll(screen, QStringLiteral("ItemTile")).size(), 0);
        if (!fails) {
            QVERIFY(findText(screen, QStringLiteral("As Mais Cantadas")));
            return;
        }
        // Changed only now: the queued failure is used up, so the retry would otherwise get the
        // default empty page.
        w.standing.insert(QStringLiteral("getTrendingMedia"), mediaPage(BrowseJson::mediaRange(1, 3)));
        click(w.window, find(screen, QStringLiteral("retryButton")));
        QTRY_COMPARE(findAll(screen, QStringLiteral("ItemTile")).size(), 3);
        QVERIFY(!shown(find(screen, QStringLiteral("NoitemScreen"))));
    }

    void pullGestures_data()
    {
        QTest::addColumn<bool>("useWheel");
        QTest::newRow("wheel") << true;
        QTest::newRow("drag") << false;
    }

    // Pulling down at the top reloads page 0; pulling up at the end loads the next page.
    void pullGestures()
    {
        QFETCH(bool, useWheel);
        Window w;
        // Every page returns the same three items, so the tiles can't tell a reload from a further
        // page. The request count and the "page" parameter do that below.
        w.standing.insert(QStringLiteral("fetch_media"), mediaPage(BrowseJson::mediaRange(1, 3)));
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        selectTab(w, 1);
        QTRY_VERIFY(find(w.page(), QStringLiteral("AudioScreen")));
        QQuickItem *list = find(w.page(), QStringLiteral("listingList"));
        QTRY_COMPARE(findAll(list, QStringLiteral("ItemTile")).size(), 3);
        // The first load has to be over, header included, before the gesture; the single request
        // counted next is the baseline for the counts 2 and 3.
        QTRY_COMPARE(list->property("headerActive").toBool(), false);
        QCOMPARE(w.requests(QStringLiteral("fetch_media")), 1);

        if (useWheel)
            wheel(w.window, list, 3);
        else
            drag(w.window, list, 200);
        QTRY_COMPARE(w.requests(QStringLiteral("fetch_media")), 2);
        QCOMPARE(w.lastParams(QStringLiteral("fetch_media")).value(QStringLiteral("page")).toString(), QStringLiteral("0"));
        // The second gesture must wait until the reload's header has gone and the list rests at
        // its start again, or it would act on a list still moving.
        QTRY_COMPARE(list->property("headerActive").toBool(), false);
        QTRY_VERIFY(list->property("atYBeginning").toBool());

        // Three items do not fill the list: its end is in view.
        if (useWheel)
            wheel(w.window, list, -3);
        else
            drag(w.window, list, -200);
        QTRY_COMPARE(w.requests(QStringLiteral("fetch_media")), 3);
        QCOMPARE(w.lastParams(QStringLiteral("fetch_media")).value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    }

    void categoriesGrid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("640") << 640 << 4;
        QTest::newRow("1000") << 1000 << 6;
    }

    void categoriesGrid()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        Window w;
        QJsonArray categories;
        // Nine tiles are more than either expected column count, so the top row is full in both
        // data rows. The seventh category has 7 * 5 = 35 items, which is the "35 Playbacks" looked
        // for at the end.
        for (int i = 1; i <= 9; ++i)
            categories.append(BrowseJson::category(i, QStringLiteral("Cat %1").arg(i), i * 5));
        w.standing.insert(QStringLiteral("fetch_categories"), json(QJsonObject{{QStringLiteral("categories"), categories}}));
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        // Set before the tab is chosen, so the grid is laid out at the width under test.
        w.window->setWidth(width);
        selectTab(w, 3);
        QTRY_VERIFY(find(w.page(), QStringLiteral("CategoriesScreen")));
        QQuickItem *screen = find(w.page(), QStringLiteral("CategoriesScreen"));
        QTRY_COMPARE(findAll(screen, QStringLiteral("CategoryTile")).size(), 9);
        QCOMPARE(screen->property("columns").toInt(), columns);
        // One row holds `columns` tiles.
        QList<qreal> ys;
        for (QQuickItem *tile : findAll(screen, QStringLiteral("CategoryTile")))
            ys << tile->mapToScene(QPointF()).y();
        // After sorting, the first value is the top row's height on screen, and the number of
        // tiles sharing it is the number of columns. Nine tiles fall into rows of 4, 4 and 1, or
        // of 6 and 3.
        std::sort(ys.begin(), ys.end());
        QCOMPARE(int(std::count(ys.cbegin(), ys.cend(), ys.first())), columns);
        QVERIFY(findText(screen, QStringLiteral("Categorias")));
        QVERIFY(findText(screen, QStringLiteral("35 Playbacks")));
    }

    // A category from the grid: its screen, "Todos" first and chosen, then another.
    void categoryScreen()
    {
        Window w;
        w.standing.insert(QStringLiteral("fetch_categories"),
                          json(QJsonObject{{QStringLiteral("categories"),
                                            QJsonArray{BrowseJson::category(4, QStringLiteral("Gospel"), 7)}}}));
        // The first answer has four items and a sub-category, the standing one two items and no
        // sub-categories. The tile count thus shows which answer is on screen, and the row of
        // names has to outlast an answer that doesn't carry it.
        w.queued[QStringLiteral("fetch_categories_media")] = {
            json(QJsonObject{{QStringLiteral("media"), BrowseJson::mediaRange(1, 4)},
                             {QStringLiteral("subcategories"), QJsonArray{BrowseJson::subCategory(41, QStringLiteral("Louvor"))}}})};
        w.standing.insert(QStringLiteral("fetch_categories_media"), mediaPage(BrowseJson::mediaRange(10, 2)));
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        selectTab(w, 3);
        QTRY_COMPARE(findAll(w.page(), QStringLiteral("CategoryTile")).size(), 1);
        click(w.window, findAll(w.page(), QStringLiteral("CategoryTile")).first());
        QTRY_COMPARE(w.pageName(), QStringLiteral("CategoriesMediaScreen"));
        QCOMPARE(w.depth(), 2);
        QTRY_VERIFY(w.settled());
        QCOMPARE(find(w.page(), QStringLiteral("appBarTitle"))->property("text").toString(), QStringLiteral("Gospel Categoria"));
        QTRY_COMPARE(findAll(w.page(), QStringLiteral("ItemTile")).size(), 4);
        QCOMPARE(w.lastParams(QStringLiteral("fetch_categories_media")).value(QStringLiteral("category")).toString(),
                 QStringLiteral("4"));

        QTRY_COMPARE(findAll(w.page(), QStringLiteral("subCategoryName")).size(), 2);
        QList<QQuickItem *> names = findAll(w.page(), QStringLiteral("subCategoryName"));
        // Sorted by position on screen, since the order of the tree walk needn't be the order the
        // user sees.
        std::sort(names.begin(), names.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x();
        });
        QCOMPARE(names[0]->property("text").toString(), QStringLiteral("Todos"));
        QCOMPARE(names[0]->property("font").value<QFont>().bold(), true);
        QCOMPARE(names[1]->property("font").value<QFont>().bold(), false);

        click(w.window, names[1]);
        QTRY_COMPARE(w.requests(QStringLiteral("fetch_categories_media")), 2);
        QCOMPARE(w.lastParams(QStringLiteral("fetch_categories_media")).value(QStringLiteral("sub")).toString(),
                 QStringLiteral("41"));
        QTRY_COMPARE(names[1]->property("font").value<QFont>().bold(), true);
        QTRY_COMPARE(findAll(w.page(), QStringLiteral("ItemTile")).size(), 2);

        // Esc closes the screen opened on top.
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTRY_COMPARE(w.depth(), 1);
        QCOMPARE(w.pageName(), QStringLiteral("HomePage"));
    }

    // Ctrl+F opens search; the clear button appears after two characters;
    // Enter searches; the states and their texts; Esc closes it.
    void search()
    {
        Window w;
        // The first Enter gets two items and the second the failure, which this screen shows as
        // its "not found" state.
        w.queued[QStringLiteral("search")] = {mediaPage(BrowseJson::mediaRange(1, 2)), failure()};
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        QTest::keyClick(w.window, Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(w.pageName(), QStringLiteral("SearchScreen"));
        QTRY_VERIFY(w.settled());
        QQuickItem *page = w.page();
        QTRY_VERIFY(shown(find(page, QStringLiteral("idleState"))));
        // Ctrl+F on the search screen opens nothing more.
        QTest::keyClick(w.window, Qt::Key_F, Qt::ControlModifier);
        // Gives a second search screen time to open, if one were going to. Depth 2 is HomePage
        // with one search screen above it.
        QTest::qWait(100);
        QCOMPARE(w.depth(), 2);

        QQuickItem *field = find(page, QStringLiteral("searchField"));
        QQuickItem *clear = find(page, QStringLiteral("clearButton"));
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(w.window, "ab");
        QCOMPARE(field->property("text").toString(), QStringLiteral("ab"));
        // The button needs more than two characters: hidden at "ab", shown at "abc", and hidden
        // again after the backspace.
        QVERIFY(!shown(clear));
        typeText(w.window, "c");
        QVERIFY(shown(clear));
        QTest::keyClick(w.window, Qt::Key_Backspace);
        QVERIFY(!shown(clear));
        typeText(w.window, "c");
        // Typing sends nothing.
        QCOMPARE(w.requests(QStringLiteral("search")), 0);

        QTest::keyClick(w.window, Qt::Key_Return);
        // Checked at once, without a retry, because this text stands only until the answer
        // arrives.
        QVERIFY(findText(page, QStringLiteral("Buscando Aguarde...")));
        QTRY_COMPARE(findAll(page, QStringLiteral("ItemTile")).size(), 2);
        QCOMPARE(w.lastParams(QStringLiteral("search")).value(QStringLiteral("query")).toString(), QStringLiteral("abc"));
        QVERIFY(!shown(find(page, QStringLiteral("idleState"))));

        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_VERIFY(shown(find(page, QStringLiteral("notFoundState"))));
        QVERIFY(findText(page, QStringLiteral("Ainda não temos essa.")));
        QVERIFY(findText(page, QStringLiteral("Não encontrou a Música no App?, Envie o nome da música e artista para "
                                              "contato@tonvela.test")));

        // Clearing empties the field and also leaves the "not found" state, so the screen is back
        // where it began.
        click(w.window, clear);
        QTRY_VERIFY(shown(find(page, QStringLiteral("idleState"))));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!shown(clear));
        QVERIFY(!shown(find(page, QStringLiteral("notFoundState"))));

        QTest::keyClick(w.window, Qt::Key_Escape);
        QTRY_COMPARE(w.depth(), 1);
    }

    // A tap on an audio tile queues the list's audio items and opens the player.
    void tappingAnAudioTile()
    {
        Window w;
        // A video sits between two audio items, so the queue shows whether it was left out.
        w.standing.insert(QStringLiteral("fetch_media"),
                          mediaPage(QJsonArray{BrowseJson::media(1), BrowseJson::media(2, QStringLiteral("video")),
                                               BrowseJson::media(3)}));
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        selectTab(w, 1);
        QTRY_COMPARE(findAll(w.page(), QStringLiteral("ItemTile")).size(), 3);
        // Set up before the click, as a spy records only the signals sent after it was made.
        QSignalSpy pushes(&w.navigator, &StackNavigator::pushRequested);
        QQuickItem *tile = nullptr;
        for (QQuickItem *t : findAll(w.page(), QStringLiteral("ItemTile"))) {
            if (find(t, QStringLiteral("tileTitle"))->property("text").toString() == QStringLiteral("Item 3"))
                tile = t;
        }
        click(w.window, tile);
        QTRY_COMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(1).toString(), QStringLiteral("/playerpage"));
        QList<qint64> queue;
        for (const Media &m : w.registry->get<AudioPlayerModel>()->playlist())
            queue << m.id;
        // The video with id 2 is missing, and item 1 is there although item 3 was tapped: the
        // queue holds the list's audio items in order, not just those from the tapped one on.
        QCOMPARE(queue, (QList<qint64>{1, 3}));
    }
};

QTEST_MAIN(TestBrowseScreens)
#include "tst_browse_screens.moc"

// The feed asked for from a thread of its own while the window loads, and the
// pictures of its first cards made there, named and sized as the strips ask for them.
#include "../catalogue/BrowseJson.h"
#include "api/ApiAnswers.h"
#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "catalogue/CategoryListModel.h"
#include "catalogue/StripCards.h"
#include "home/DashboardModel.h"
#include "home/HomeFeedPrefetch.h"
#include "shell/AppShell.h"
#include "shell/Preferences.h"
#include "shell/PictureStore.h"
#include "shell/UserStore.h"
#include "support/LoopbackServer.h"
#include "support/TestPictures.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPromise>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cctype>

namespace {

// Eight categories and eight latest tracks, every picture on `server`.
QJsonObject feed()
{
    QJsonObject answer = BrowseJson::discover();
    QJsonArray categories;
    // Eight of each is more than the six cards a strip shows at a width of 1100, so tests can tell
    // what was fetched early from what was left.
    for (int i = 1; i <= 8; ++i)
        categories.append(BrowseJson::category(i, QStringLiteral("Categoria %1").arg(i), i));
    answer.insert(QStringLiteral("categories"), categories);
    // The ids run from 30 to 37, and the tests find these pictures as c30.jpg to c37.jpg.
    answer.insert(QStringLiteral("latest_audios"), BrowseJson::mediaRange(30, 8, QStringLiteral("audio")));
    return answer;
}

// Matches the start of the path only, so a request with anything after it is counted too.
int countOf(const LoopbackServer &server, const QByteArray &pathStart)
{
    int n = 0;
    for (const auto &r : server.requests)
        n += r.path.startsWith(pathStart) ? 1 : 0;
    return n;
}

// Requests for pictures named "/<letter><number>.jpg".
int picturesAsked(const LoopbackServer &server, char letter)
{
    int n = 0;
    // The digit after the letter keeps other paths out: "/tonvela/discover" also starts with t,
    // but its next character is "o". The cast is needed because isdigit is undefined for negative
    // char values.
    for (const auto &r : server.requests)
        n += (r.path.size() > 2 && r.path.at(1) == letter && std::isdigit(static_cast<unsigned char>(r.path.at(2)))) ? 1 : 0;
    return n;
}

// The service, its pictures, and a registry whose early feed runs on a thread of its own.
struct Fixture
{
    // The order of the members matters: pictures takes its directory from dir, and destruction
    // runs backwards, so the server and the directory go last.
    LoopbackServer server;
    QTemporaryDir dir;
    ImageCacheFactory pictures{dir.filePath(QStringLiteral("cache"))};
    std::unique_ptr<TestRegistry> f;
    // Read by the handler at each request, so a test may set it after construction as long as it
    // does so before start().
    bool stallFeed = false;

    explicit Fixture(bool seenOnboarding = true)
    {
        BrowseJson::setAssetBase(server.base().toString());
        // Every path other than the feed gets the same red 400 by 300 picture, so which picture
        // was asked for shows only in the request log.
        server.handler = [this](const LoopbackServer::Request &r) {
            LoopbackServer::Answer a;
            if (r.path.startsWith("/tonvela/discover")) {
                a.body = QJsonDocument(feed()).toJson(QJsonDocument::Compact);
                if (stallFeed)
                    a.mode = LoopbackServer::Answer::Mode::Stall;
            } else {
                a.contentType = "image/png";
                a.body = pngOf(Qt::red, QSize(400, 300));
            }
            return a;
        };
        // Where the engine's install puts it.
        PictureStore::setDirectory(pictures.directory() + QStringLiteral("/shown"));
        // Not started at once, because pictureAccess has to be in the services before start().
        f = std::make_unique<TestRegistry>(
            TestRegistry::Options{.server = server.base(), .tempPreferences = true, .startNow = false});
        f->services().pictureAccess = &pictures;
        f->start();
        f->preferences().setBool(PrefKeys::userSeenOnboardingPage, seenOnboarding);
        f->registry().registerModel<AppShell>([this](ModelRegistry &) { return new AppShell(&f->preferences()); });
        const QUrl base = server.base();
        f->registry().registerModel<HomeFeedPrefetch>([base](ModelRegistry &r) {
            // Captures the address by value: the prefetch works on its own thread and needs
            // nothing from the fixture to make its client.
            return new HomeFeedPrefetch(&r, [base] { return std::unique_ptr<ApiClient>(new HttpApiClient(base)); });
        });
    }
    ~Fixture()
    {
        // The registry goes first, while the pictures and the server it uses still exist. The
        // store's directory is static and is cleared so that it does not carry over to the next
        // test. A registry the test has already reset is fine here.
        f.reset();
        PictureStore::setDirectory(QString());
    }

    HomeFeedPrefetch *early() { return f->registry().get<HomeFeedPrefetch>(); }
};

// Every item under `item` by the visual tree (a list's cards have no object parent).
void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

// A user store whose read ends when the test says so.
class HeldUserStore : public UserStore
{
public:
    // The test ends the read with addResult() and finish(); until then whoever asked for the user
    // holds an unfinished future.
    QPromise<Result<std::optional<Userdata>>> read;

    QFuture<Result<qint64>> insertUser(const Userdata &) override
    {
        return QtFuture::makeReadyFuture(Result<qint64>(qint64(1)));
    }
    QFuture<Result<std::optional<Userdata>>> getUserData() override
    {
        read.start();
        return read.future();
    }
    void deleteUserData() override {}
};

// Falls back to 1.0 without a primary screen. It goes into the expected picture names and sizes,
// which depend on the pixel ratio.
qreal ratio()
{
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
}

} // namespace

class TestEarlyFeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shownCount_data()
    {
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<int>("cardWidth");
        QTest::addColumn<int>("shown");
        // The expected numbers equal (stripWidth - 12) / (cardWidth + 12) rounded up: 1088 / 192
        // is 5.67 and gives 6, and 1088 / 212 is 5.13 and also gives 6.
        QTest::newRow("the default window, categories") << 1100 << 180 << 6;
        QTest::newRow("the default window, tracks") << 1100 << 200 << 6;
        // One pixel past the gap: 213 / 212 rounds up to 2, so a card counts as soon as its edge
        // is in view.
        QTest::newRow("a card's edge just in view") << 12 + 200 + 12 + 1 << 200 << 2;
        // 424 / 212 is exactly 2; a third card would begin just outside and must not be counted.
        QTest::newRow("exactly two cards and their gap") << 12 + 2 * 212 << 200 << 2;
        QTest::newRow("the narrowest window") << 360 << 200 << 2;
        QTest::newRow("nothing but the margin") << 12 << 200 << 0;
        // Without the margin the width is negative here, and the count must still be 0.
        QTest::newRow("no width yet") << 0 << 180 << 0;
    }
    void shownCount()
    {
        QFETCH(int, stripWidth);
        QFETCH(int, cardWidth);
        QFETCH(int, shown);
        QCOMPARE(StripCards::shownCount(stripWidth, cardWidth), shown);
    }

    void firstPicturesFollowTheScreen()
    {
        // A fixed address makes the picture names predictable; no server is needed, as nothing is
        // fetched.
        BrowseJson::setAssetBase(QStringLiteral("http://127.0.0.1:9"));
        const auto answer = DiscoverAnswer::fromJson(feed());
        QVERIFY(answer.ok());
        const auto one = HomeFeedPrefetch::firstPictures(*answer, 1100, 1.0);
        // Six categories and six tracks fit at 1100. The categories come first, so index 6 below
        // is the first track.
        QCOMPARE(one.size(), 12);
        QCOMPARE(one.first().address, QStringLiteral("http://127.0.0.1:9/t1.jpg"));
        // The name is "r", the corner radius in pixels, a comma and the address in Base64, so one
        // address with two radii gives two names.
        QCOMPARE(one.first().id, QStringLiteral("r20,") + QString::fromLatin1(QByteArray("http://127.0.0.1:9/t1.jpg").toBase64()));
        QCOMPARE(one.first().size, QSize(180, 180));
        QCOMPARE(one.at(6).address, QStringLiteral("http://127.0.0.1:9/c30.jpg"));
        QCOMPARE(one.at(6).size, QSize(200, 200));
        // Twice the pixels, twice the radius; a window wider than the lists shows them all.
        const auto two = HomeFeedPrefetch::firstPictures(*answer, 4000, 1.5);
        // At 4000 more than eight cards would fit, but each list holds only eight, so 8 + 8. The
        // ratio of 1.5 turns 180 into 270, 200 into 300 and radius 20 into 30.
        QCOMPARE(two.size(), 16);
        QVERIFY(two.first().id.startsWith(QStringLiteral("r30,")));
        QCOMPARE(two.first().size, QSize(270, 270));
        QCOMPARE(two.last().size, QSize(300, 300));
        QCOMPARE(HomeFeedPrefetch::firstPictures(DiscoverAnswer{}, 1100, 1.0).size(), 0);
    }

    // The answer comes once, from the prefetch's thread, and the first feed takes it;
    // the strips then find every picture they show in store, read as they are made.
    void theFirstCardsFindTheirPicturesKept()
    {
        Fixture x;
        x.early()->start();
        const auto expected = [&] {
            const auto answer = DiscoverAnswer::fromJson(feed());
            return HomeFeedPrefetch::firstPictures(*answer, AppShell::defaultWindowSize().width(), ratio());
        }();
        QCOMPARE(expected.size(), 12);
        // Waits for the finished pictures in the store, not for the requests, so the request
        // counts below are read after the work is done.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(expected.cbegin(), expected.cend(), [](const HomeFeedPrefetch::Picture &p) {
                                     return PictureStore::has(p.id, p.size.width(), p.size.height());
                                 }),
                                 10000);
        QCOMPARE(countOf(x.server, "/tonvela/discover"), 1);
        // Only what the first screen shows: t7, t8 and c36, c37 are left for the strips.
        QCOMPARE(picturesAsked(x.server, 't'), 6);
        QCOMPARE(picturesAsked(x.server, 'c'), 6);
        const QImage kept = PictureStore::load(expected.first().id, expected.first().size);
        QCOMPARE(kept.size(), expected.first().size);
        // Rounded where it was made: a corner is clear, the middle is the picture.
        QCOMPARE(kept.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(kept.pixelColor(kept.width() / 2, kept.height() / 2), QColor(Qt::red));

        DashboardModel first(&x.f->registry());
        QTRY_VERIFY(!first.isLoading());
        QVERIFY(!first.hasError());
        QCOMPARE(first.categories()->count(), 8);
        // Still one request: the model got its eight categories from the early answer and did not
        // ask again.
        QCOMPARE(countOf(x.server, "/tonvela/discover"), 1);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        ImageCacheFactory::install(*view.engine(), x.pictures);
        // Set before the component is created, because its bindings read feedModel at once.
        view.rootContext()->setContextProperty(QStringLiteral("feedModel"), &first);
        QQmlComponent component(view.engine());
        // With cardBuffer 0 a strip makes only the cards in view, six each at 1100 wide, which is
        // where the 12 pictures below come from.
        component.setData("import QtQuick\nimport Tonvela\n"
                          "Column {\n"
                          "    width: 1100\n"
                          "    CategoryListView { width: parent.width; cardBuffer: 0; listModel: feedModel.categories }\n"
                          "    MediaListView { width: parent.width; cardBuffer: 0; title: \"Últimos\"; listModel: feedModel.latestAudios }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/test/Strips.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(component.create(view.rootContext()));
        QVERIFY(root);
        view.setContent(QUrl(), &component, root);
        view.resize(1100, 600);
        view.show();
        // The remembered count is compared at the end: showing the strips must not send a single
        // request.
        const int before = int(x.server.requests.size());
        QList<QQuickItem *> shown;
        QTRY_VERIFY([&] {
            // The lambda runs again on each try, so the finds of the last one are dropped first.
            shown.clear();
            QList<QQuickItem *> all;
            collect(root, all);
            for (QQuickItem *item : std::as_const(all)) {
                if (item->property("readAtOnce").toBool() && !item->property("pictureId").toString().isEmpty())
                    shown.append(item);
            }
            return shown.size() == 12;
        }());
        for (QQuickItem *picture : std::as_const(shown)) {
            const QString name = picture->property("pictureId").toString();
            // Name and pixel size must both match, since the store is asked for a picture by the
            // two together.
            const bool made = std::any_of(expected.cbegin(), expected.cend(), [&](const HomeFeedPrefetch::Picture &p) {
                return p.id == name && p.size == QSize(picture->property("pixelWidth").toInt(), picture->property("pixelHeight").toInt());
            });
            if (!made)
                continue;
            QVERIFY2(picture->property("stored").toBool(), qPrintable(name));
            QCOMPARE(picture->property("status").toInt(), 1);
        }
        QCOMPARE(std::count_if(shown.cbegin(), shown.cend(), [](QQuickItem *p) { return p->property("stored").toBool(); }), 12);
        QCOMPARE(int(x.server.requests.size()), before);
    }

    void theSignedInUserIsAskedFor()
    {
        Fixture x;
        // Signed in before the prefetch starts, because the user goes into the body of its
        // request.
        x.f->signIn(QStringLiteral("bia@example.com"));
        x.early()->start();
        QTRY_COMPARE(countOf(x.server, "/tonvela/discover"), 1);
        QVERIFY(x.server.requests.first().body.contains("bia@example.com"));
        DashboardModel first(&x.f->registry());
        QTRY_VERIFY(!first.isLoading());
        QVERIFY(!first.hasError());
        // The early answer was for the same user, so the dashboard takes it and sends no request
        // of its own.
        QCOMPARE(countOf(x.server, "/tonvela/discover"), 1);
    }

    void onboardingFirstAsksNothing()
    {
        Fixture x(false);
        x.early()->start();
        // That nothing is sent cannot be waited for as a condition, so a fixed time has to pass
        // before the count is read.
        QTest::qWait(100);
        QCOMPARE(int(x.server.requests.size()), 0);
        DashboardModel first(&x.f->registry());
        QTRY_VERIFY(!first.isLoading());
        QCOMPARE(countOf(x.server, "/tonvela/discover"), 1);
    }

    // A feed made before the prefetch's thread has read the user asks for itself; the
    // early answer that comes later is let go.
    void aFeedBeforeTheUserIsReadAsksItself()
    {
        // Declared before the fixture so that it outlives the registry, which keeps a pointer to
        // it.
        HeldUserStore users;
        Fixture x;
        // The user store is exchanged between stop() and start(), and both models are then
        // registered again as the fixture's constructor does.
        x.f->stop();
        x.f->services().users = &users;
        x.f->start();
        x.f->registry().registerModel<AppShell>([&x](ModelRegistry &) { return new AppShell(&x.f->preferences()); });
        const QUrl base = x.server.base();
        x.f->registry().registerModel<HomeFeedPrefetch>([base](ModelRegistry &r) {
            return new HomeFeedPrefetch(&r, [base] { return std::unique_ptr<ApiClient>(new HttpApiClient(base)); });
        });
        x.early()->start();
        QTest::qWait(50);
        // The prefetch is still waiting for the user, and without that it sends no request.
        QCOMPARE(countOf(x.server, "/tonvela/discover"), 0);
        DashboardModel first(&x.f->registry());
        QTRY_VERIFY(!first.isLoading());
        QVERIFY(!first.hasError());
        QCOMPARE(countOf(x.server, "/tonvela/discover"), 1);
        // An empty optional is a successful read with nobody signed in, not an error.
        users.read.addResult(Result<std::optional<Userdata>>(std::optional<Userdata>()));
        users.read.finish();
        // The first request was the dashboard's own; the second is the prefetch's, sent once the
        // read has ended.
        QTRY_COMPARE(countOf(x.server, "/tonvela/discover"), 2);
        QVERIFY(!x.early()->hasAnswer());
        QVERIFY(!first.isLoading());
        QCOMPARE(first.categories()->count(), 8);
    }

    // A run that ends while the answer is still on its way ends at once.
    void endsWithTheAnswerOnItsWay()
    {
        Fixture x;
        // Set before the start, so that the feed request is already answered in stall mode.
        x.stallFeed = true;
        x.early()->start();
        // Waits until the request has reached the server, so that the teardown below meets an
        // answer still under way.
        QTRY_COMPARE(countOf(x.server, "/tonvela/discover"), 1);
        QElapsedTimer clock;
        clock.start();
        // Destroying the registry ends the run, so its whole shutdown falls inside the measured
        // time; the 5 seconds are only an upper bound.
        x.f.reset();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // The picture addresses come with the feed answer, so without it no picture can have been
        // asked for.
        QCOMPARE(picturesAsked(x.server, 't'), 0);
    }
};

QTEST_MAIN(TestEarlyFeed)
#include "tst_early_feed.moc"

// The embedded YouTube player on the web engine, against tonvela-server's
// stand-in embed page on loopback: the page gets the id and the player's
// options, a change of entry or closing the screen destroys the view, a
// covered screen pauses it, and a missing web engine falls back to the browser.
// The sandbox cannot start as root, so CTest runs this with it disabled.
#include "FakeVideoOutput.h"
#include "app/App.h"
#include "ServerHarness.h"
#include "api/ApiAnswers.h"
#include "api/HttpApiClient.h"
#include "shell/RouteArguments.h"
#include "support/AccessibleTree.h"
#include "support/ProgramWindow.h"
#include "video/VideoPlayerState.h"
#include "video/YoutubeEmbed.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// The item need not be in the list: fullAddressIsLoadedAsItIs opens an entry that its list does
// not contain.
ScreenArguements argsOf(const QList<Media> &list, const Media &item)
{
    ScreenArguements a;
    a.item = QVariant::fromValue(item);
    for (const Media &e : list)
        a.list.append(QVariant::fromValue(e));
    return a;
}

// A window that talks over real HTTP to the server at the given address. Files still play on
// scripted outputs, so just the YouTube page needs the web engine.
struct Window : ProgramWindow
{
    HttpApiClient api;
    QStringList journal;
    // The QML helper that run() makes on first use. The window's engine creates it, so it has to
    // go before close(), as the destructor arranges.
    std::unique_ptr<QObject> js;

    explicit Window(const QUrl &server) : api(server)
    {
        settings.server = server;
        // An embed address is what turns the embedded player on; without one the screen offers the
        // browser. It is set before start(), so the program begins with it.
        settings.youtubeEmbed = QUrl(server.toString() + QStringLiteral("/embed/"));
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        VideoScreenState::setOutputFactory([this](QObject *parent) { return new FakeVideoOutput(&journal, parent); });
        start(&api);
    }
    ~Window() override
    {
        js.reset();
        close();
        VideoScreenState::setOutputFactory({});
    }
    // Pushes onto a program that is already loaded and at home, and returns false if the player
    // page has not settled within 10 seconds.
    bool open(const QList<Media> &list, const Media &item)
    {
        navigator.push(QStringLiteral("/videoplayer"), QVariant::fromValue(argsOf(list, item)));
        return QTest::qWaitFor([this] { return pageName() == u"VideoPlayer" && settled(); }, 10000);
    }
    QQuickItem *find(const QString &name) const
    {
        for (QQuickItem *i : QuickTree::descendants(window->contentItem())) {
            if (i->objectName() == name && i->isVisible())
                return i;
        }
        return nullptr;
    }
    // The player once its page has loaded, or null.
    QQuickItem *loadedPlayer(int timeoutMs = 30000) const
    {
        QQuickItem *view = nullptr;
        const bool loaded = QTest::qWaitFor(
            [&] {
                // The view is looked up again on each round, because it appears some time after
                // the page and a change of item replaces it.
                view = find(QStringLiteral("youtubeView"));
                // A view that has not begun to load is not "loading" either, so its progress must
                // have reached 100 as well.
                return view && !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100;
            },
            timeoutMs);
        return loaded ? view : nullptr;
    }
    // What a script returns in the page of `view`.
    QVariant run(QQuickItem *view, const QString &script)
    {
        // The page answers a script later, through a JavaScript callback. This small QML object
        // provides that callback and stores the result; it is made once and reused, with done set
        // back to false at the start of each call.
        if (!js) {
            QQmlComponent c(engine.get());
            c.setData("import QtQuick\nQtObject {\n property var result\n property bool done: false\n"
                      " function run(view, script) { done = false; view.runJavaScript(script, function (r) {"
                      " result = r; done = true }) }\n}\n",
                      QUrl(QStringLiteral("qrc:/tst/Js.qml")));
            js.reset(c.create());
            if (!js)
                return QStringLiteral("<no helper: %1>").arg(c.errorString());
        }
        // Parameters of a QML function without types are QVariants to the meta-object system, so
        // both arguments must be passed as such or the call finds no match.
        QMetaObject::invokeMethod(js.get(), "run", Q_ARG(QVariant, QVariant::fromValue<QObject *>(view)),
                                  Q_ARG(QVariant, script));
        // A script that does not answer within 10 seconds gives a readable text instead of an
        // empty value, which then shows up in the failed comparison.
        if (!QTest::qWaitFor([this] { return js->property("done").toBool(); }, 10000))
            return QStringLiteral("<no answer>");
        return js->property("result");
    }
};

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// The server and the window are started once and shared by the tests; cleanup() brings the program
// back to its home page in between. The items come from the server's own feed.
class TestYoutubePlayer : public QObject
{
    Q_OBJECT
    ServerHarness server;
    std::unique_ptr<Window> w;
    QList<Media> videos;
    Media youtube;
    Media mp4;

    QUrl base() const { return QUrl(server.base()); }
    // Copies the feed's YouTube item and changes its id, title and stream, so the type and the
    // other fields stay those of a real entry.
    Media youtubeWith(qint64 id, const QString &stream) const
    {
        Media m = youtube;
        m.id = id;
        m.title = QStringLiteral("Outro vídeo %1").arg(id);
        m.streamUrl = stream;
        return m;
    }
    // The id and the options the stand-in page shows, as "id | option option ...".
    QString pageShows(QQuickItem *view)
    {
        // The options are sorted here and in expectedShows(), so their order on the page does not
        // matter. A page with two options reads like "enderecoInteiro | autoplay=0 origem=lista".
        return w->run(view, QStringLiteral("document.getElementById('video-id').textContent + ' | ' + "
                                           "Array.from(document.querySelectorAll('#options li'))"
                                           ".map(function (li) { return li.textContent }).sort().join(' ')"))
            .toString();
    }
    QString expectedShows(const QString &id)
    {
        // The expected options come from the program's own address builder. Any base will do,
        // since just the query is read from the result.
        const QUrl embed = YoutubeEmbed::pageUrl(QUrl(QStringLiteral("http://h/embed")), id, false);
        QStringList options;
        for (const auto &[k, v] : QUrlQuery(embed).queryItems())
            options << k + u'=' + v;
        return id + QStringLiteral(" | ") + sorted(options).join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        AccessibleTree::activate();
        QVERIFY2(server.start(), qPrintable(server.error()));
        w = std::make_unique<Window>(base());
        QVERIFY(w->load());
        w->window->resize(900, 900);
        QTRY_VERIFY_WITH_TIMEOUT(w->pageName() == u"HomePage", 15000);
        const auto feed = QCoro::waitFor(w->api.discover(QString()));
        QVERIFY2(feed, qPrintable(feed ? QString() : feed.error().message));
        for (const Media &m : feed->latestVideos + feed->trendingVideos) {
            // The first item of each type is kept; an empty type means that none has been found
            // yet.
            if (m.videoType == u"youtube_video" && youtube.videoType.isEmpty())
                youtube = m;
            if (m.videoType == u"mp4_video" && mp4.videoType.isEmpty())
                mp4 = m;
        }
        QVERIFY(!youtube.streamUrl.isEmpty() && !mp4.streamUrl.isEmpty());
        QVERIFY(youtube.http);
        // An empty text means the web engine can be used. Checking it here reports the reason
        // once, before the tests wait for a player.
        QCOMPARE(YoutubeEmbed::problem(), QString());
    }
    void cleanupTestCase()
    {
        // The window goes first, so that neither its pages nor its client are still using the
        // server when it stops.
        w.reset();
        server.stop();
    }
    void cleanup()
    {
        // Pops until just the home page is left, waiting for each change to finish before the
        // next. The window is missing if the start failed, hence the check for null.
        while (w && w->depth() > 1) {
            w->navigator.pop();
            QVERIFY(QTest::qWaitFor([this] { return w->settled(); }, 5000));
        }
    }

    void openingAnItemLoadsItsEmbedPage()
    {
        const Media second = youtubeWith(9001, QStringLiteral("segundoVideo"));
        QVERIFY(w->open({youtube, mp4, second}, youtube));
        // A guarded pointer turns null when the view is destroyed, which is how the test sees that
        // a player is gone and not merely hidden.
        QPointer<QQuickItem> view = w->loadedPlayer();
        QVERIFY(view);
        QVERIFY(!w->find(QStringLiteral("openYoutubeButton")));
        QCOMPARE(view->property("url").toUrl().path(), QStringLiteral("/embed/") + youtube.streamUrl);
        QCOMPARE(pageShows(view), expectedShows(youtube.streamUrl));
        QCOMPARE(view->property("title").toString(), QStringLiteral("Vídeo ") + youtube.streamUrl);
        // The page's video is one of the service's own files and the player starts it.
        QVERIFY(w->run(view, QStringLiteral("document.getElementById('player').src")).toString().startsWith(
            server.base() + QStringLiteral("/media/")));
        QCOMPARE(w->run(view, QStringLiteral("document.getElementById('player').autoplay")).toBool(), true);
        QVERIFY(AccessibleTree::find(w->window, QStringLiteral("Player do YouTube")));

        // Covered by another screen: the video is paused.
        QTRY_VERIFY_WITH_TIMEOUT(
            !w->run(view, QStringLiteral("document.getElementById('player').paused")).toBool(), 15000);
        w->page()->findChild<VideoPlayerState *>()->pauseVideo();
        QTRY_VERIFY(w->run(view, QStringLiteral("document.getElementById('player').paused")).toBool());

        // Another YouTube item: a new player on the new id; the old one is gone.
        auto *state = w->page()->findChild<VideoPlayerState *>();
        // The related list is the MP4 and the second YouTube item, so index 1 is the latter.
        state->playVideoItem(1);
        QTRY_VERIFY(view.isNull());
        QPointer<QQuickItem> next = w->loadedPlayer();
        QVERIFY(next);
        QCOMPARE(pageShows(next), expectedShows(QStringLiteral("segundoVideo")));

        // To an MP4 and back: the player goes with the YouTube item and comes back anew.
        state->playVideoItem(1);
        // With the second item on screen the list was the first YouTube item and the MP4, so index
        // 1 chose the MP4.
        QCOMPARE(state->currentVideo().id, mp4.id);
        QTRY_VERIFY(next.isNull());
        QVERIFY(!w->find(QStringLiteral("youtubeArea")));
        QVERIFY(w->journal.contains(state->output()->source().toString() + QStringLiteral(" open")));
        // The address is copied now, because the output is dropped by the next change and its
        // pause is looked up afterwards.
        const QString mp4Source = state->output()->source().toString();
        state->playVideoItem(0);
        QVERIFY(w->journal.contains(mp4Source + QStringLiteral(" pause")));
        QPointer<QQuickItem> again = w->loadedPlayer();
        QVERIFY(again);
        QCOMPARE(pageShows(again), expectedShows(youtube.streamUrl));

        // Closing the screen destroys the view.
        w->navigator.pop();
        QTRY_VERIFY(again.isNull());
    }

    void fullAddressIsLoadedAsItIs()
    {
        const QString address = server.base() + QStringLiteral("/embed/enderecoInteiro?autoplay=0&origem=lista");
        QVERIFY(w->open({youtube}, youtubeWith(9002, address)));
        QPointer<QQuickItem> view = w->loadedPlayer();
        QVERIFY(view);
        // The entry keeps its own autoplay=0, and the player's usual options are not added; the
        // page then shows just the two options given.
        QCOMPARE(view->property("url").toUrl(), QUrl(address));
        QCOMPARE(pageShows(view), QStringLiteral("enderecoInteiro | autoplay=0 origem=lista"));
    }

    void withoutTheWebEngineTheBrowserOpensIt()
    {
        // A player file whose module is missing fails as on a machine without the web engine.
        QTemporaryDir dir;
        QFile qml(dir.filePath(QStringLiteral("Missing.qml")));
        QVERIFY(qml.open(QIODevice::WriteOnly));
        qml.write("import QtQuick\nimport QtWebEngineIsNotInstalled\nItem {}\n");
        qml.close();
        // The working player is opened first, so the test also shows that a view already on screen
        // goes away when its replacement cannot load.
        QVERIFY(w->open({youtube}, youtube));
        QPointer<QQuickItem> view = w->loadedPlayer();
        QVERIFY(view);
        QVERIFY(!w->find(QStringLiteral("openYoutubeButton")));

        // Must come before the source is changed, since the warning is logged during that change.
        // The test also fails if the expected warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("youtube player unavailable = .*Missing")));
        w->find(QStringLiteral("videoArea"))->setProperty("youtubePlayerSource", QUrl::fromLocalFile(qml.fileName()));
        QTRY_VERIFY(w->find(QStringLiteral("openYoutubeButton")));
        QTRY_VERIFY(view.isNull());
        // The loader may be hidden or still visible; either is accepted as long as a visible one
        // holds no player.
        QVERIFY(!w->find(QStringLiteral("youtubeLoader")) || !w->find(QStringLiteral("youtubeLoader"))->property("item").value<QObject *>());
        QAccessibleInterface *button = AccessibleTree::find(w->window, QStringLiteral("Assistir no YouTube"));
        QVERIFY(button);
        QVERIFY(AccessibleTree::canPress(button));
    }
};

// QTEST_MAIN leaves no room between creating the application and running the tests, and the shared
// context has to be made there. It is declared before the test object, so it is also destroyed
// after it.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Offscreen has no OpenGL window to lend its context: one is made, as the program would.
    const auto sharedGl = App::shareGlContexts();
    TestYoutubePlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_youtube_player.moc"

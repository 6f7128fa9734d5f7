// The video screens in the program's window over scripted video outputs: the
// related list and its swap, the video area by type, "Sem Playlists", the
// description panel, controls and keys, the error view, the live grid, and
// what a screen reader finds.
#include "FakeVideoOutput.h"
#include "catalogue/BrowseJson.h"
#include "api/LiveStreams.h"
#include "api/Media.h"
#include "shell/RouteArguments.h"
#include "shell/ScreenAwake.h"
#include "library/DownloadsModel.h"
#include "support/AccessibleTree.h"
#include "support/FakeApiClient.h"
#include "support/ProgramWindow.h"
#include "video/LiveTVPlayerState.h"
#include "video/VideoPlayerState.h"
#include "video/VideoRoutes.h"
#include "video/YoutubeEmbed.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

Media video(qint64 id, const QString &type = QStringLiteral("mp4_video"))
{
    Media m;
    m.id = id;
    m.http = true;
    m.title = QStringLiteral("Vídeo %1").arg(id);
    m.description = QStringLiteral("Descrição do vídeo %1").arg(id);
    m.category = QStringLiteral("Aulas");
    m.mediaType = QStringLiteral("video");
    m.videoType = type;
    m.streamUrl = type == QLatin1String("youtube_video") ? QStringLiteral("yt%1").arg(id)
                                                          : QStringLiteral("http://127.0.0.1:9/v/%1.mp4").arg(id);
    // Id 3 has no views, so a list holding it shows both cases of the views text: 12 for the
    // others and nothing for 3.
    m.viewsCount = id == 3 ? 0 : 12;
    m.duration = 61000;
    return m;
}

// The live counterpart of video(): a bare id such as live3 for YouTube, a loopback playlist
// address for any other type, even one the player does not know, such as flash.
LiveStreams live(qint64 id, const QString &type)
{
    LiveStreams s;
    s.id = id;
    s.title = QStringLiteral("Canal %1").arg(id);
    s.type = type;
    s.source = type == QLatin1String("youtube") ? QStringLiteral("live%1").arg(id)
                                                 : QStringLiteral("http://127.0.0.1:9/live/%1.m3u8").arg(id);
    return s;
}

// Packs a route's arguments as the program passes them. The item and the list entries are separate
// copies in QVariants, so the screen can match the two by value but not by address;
// aloneLiveShowsSemPlaylists builds the same stream twice and relies on that.
template <typename T>
ScreenArguements argsOf(const QList<T> &list, const T &item)
{
    ScreenArguements a;
    a.item = QVariant::fromValue(item);
    for (const T &e : list)
        a.list.append(QVariant::fromValue(e));
    return a;
}

// One program window with canned API answers and scripted outputs. The constructor prepares
// everything but does not load the QML, so a test can still change an answer before load() or
// open().
struct Window : ProgramWindow
{
    FakeApiClient api;
    QStringList journal;
    // The outputs belong to the parent the factory is given, so a guarded pointer turns null when
    // one is destroyed. Its entry stays in the list, which makes size() the number of outputs made
    // so far, not the number alive.
    QList<QPointer<FakeVideoOutput>> outputs;

    Window()
    {
        // Set before start(), because open() waits for the home page and an onboarding page in
        // front of it would run into the timeout.
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        api.setAnswer(QStringLiteral("getmediatotallikesandcomments"),
                      {{QStringLiteral("total_comments"), 2}, {QStringLiteral("total_likes"), 7},
                       {QStringLiteral("isLiked"), false}});
        api.setAnswer(QStringLiteral("discover"), {});
        api.setRawAnswer(QStringLiteral("update_media_total_views"), "ok", "text/html");
        // The factory is static and its lambda holds this window, so it must be cleared before the
        // window's journal and list go. The destructor does that.
        VideoScreenState::setOutputFactory([this](QObject *parent) {
            auto *out = new FakeVideoOutput(&journal, parent);
            outputs.append(out);
            return out;
        });
        start(&api);
    }
    ~Window() override
    {
        // Closing comes first, in the destructor's body, while the journal and the API client
        // still exist: outputs released by the closing screen write to the journal, and the base
        // class is destroyed after these members.
        close();
        VideoScreenState::setOutputFactory({});
    }
    // Loads the program, waits for the home page, pushes the route and waits until the wanted page
    // has settled. A failed load or either wait running past 5 seconds gives false. Tests can then
    // look items up at once, without waiting for the page change.
    bool open(const QString &route, const QString &wanted, const ScreenArguements &args)
    {
        if (!load())
            return false;
        // A fixed size keeps the layout the same from run to run, which matters because find() and
        // the clicks depend on what is laid out where.
        window->resize(800, 900);
        if (!QTest::qWaitFor([this] { return pageName() == u"HomePage"; }, 5000))
            return false;
        navigator.push(route, QVariant::fromValue(args));
        return QTest::qWaitFor([this, &wanted] { return pageName() == wanted && settled(); }, 5000);
    }
    // The newest output. It is null when none was made, as for a YouTube item, and also when the
    // newest has been destroyed, so callers need a file item on screen.
    FakeVideoOutput *out() const { return outputs.isEmpty() ? nullptr : outputs.last().data(); }
    // Looks below the page now on top, so the result is null once another page covers the player.
    // Swapping items keeps the same state object, and tests go on using the pointer after
    // playVideoItem().
    template <typename T>
    T *state() const { return page()->findChild<T *>(); }
    // Hidden items are skipped, and an item counts as hidden when a parent is. A null result
    // therefore means "not shown" rather than "not created", which is what the negated checks in
    // the tests mean by it. With several matches the first in tree order is returned.
    QQuickItem *find(const QString &name) const
    {
        for (QQuickItem *i : QuickTree::descendants(window->contentItem())) {
            if (i->objectName() == name && i->isVisible())
                return i;
        }
        return nullptr;
    }
    // Titles of the visible tiles in reading order. The order of items in the tree need not be the
    // order on screen, so tiles are sorted by scene position, row first and then column: tiles at
    // (0,0), (400,0) and (0,100) are read in that order.
    QStringList visibleTitles(const QString &name) const
    {
        QStringList out;
        QList<QQuickItem *> tiles;
        for (QQuickItem *i : QuickTree::descendants(window->contentItem())) {
            if (i->objectName() == name && i->isVisible())
                tiles.append(i);
        }
        std::sort(tiles.begin(), tiles.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({}).y() < b->mapToScene({}).y() || (a->mapToScene({}).y() == b->mapToScene({}).y()
                                                                     && a->mapToScene({}).x() < b->mapToScene({}).x());
        });
        // Video tiles carry an "item" property and live tiles a "stream" one. Reading a property
        // that does not exist gives an invalid QVariant, which tells the two kinds apart.
        for (QQuickItem *t : tiles)
            out.append(t->property("item").isValid() ? t->property("item").value<Media>().title
                                                     : t->property("stream").value<LiveStreams>().title);
        return out;
    }
    // The text of a visible item, or "<none>".
    QString text(const QString &name) const
    {
        QQuickItem *i = find(name);
        return i ? i->property("text").toString() : QStringLiteral("<none>");
    }
    void click(QQuickItem *item) { QuickTree::click(window, item); }
    void key(Qt::Key k) { QTest::keyClick(window, k); }
};

} // namespace

// The tests share nothing but the pointer to the window. Each one that needs a window makes its
// own, and cleanup() drops it, so journals, outputs and API counts start empty.
class TestVideoScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<Window> w;

    // Opens the player on the entry at index in the route's list, which must exist. QVERIFY
    // returns from this helper alone: after a failed open the calling test is marked failed but
    // its next lines still run.
    void openVideo(const QList<Media> &list, int index)
    {
        w = std::make_unique<Window>();
        QVERIFY(w->open(QStringLiteral("/videoplayer"), QStringLiteral("VideoPlayer"), argsOf(list, list.at(index))));
    }

private Q_SLOTS:
    // Accessibility is switched on once, before the first window exists, so that every later test
    // can read the accessible tree.
    void initTestCase() { AccessibleTree::activate(); }
    void screensCompile()
    {
        // The files are compiled by the window's own engine, so load() has to come first. They are
        // in the program's resources and load synchronously, hence isReady() can be asked at once,
        // and errorString() names the faulty line.
        w = std::make_unique<Window>();
        QVERIFY(w->load());
        for (const char *file : {"qrc:/Tonvela/VideoPlayer.qml", "qrc:/Tonvela/LiveTVPlayer.qml"}) {
            QQmlComponent c(w->engine.get(), QUrl(QString::fromLatin1(file)));
            QVERIFY2(c.isReady(), qPrintable(c.errorString()));
        }
    }
    // Runs after each test and each data row, also after a failed one. Destroying the window
    // closes the program and clears the static output factory before the next one is set up.
    void cleanup() { w.reset(); }

    void relatedSwapKeepsTheRouteOrder()
    {
        const QList<Media> list = {video(1), video(2), video(3), video(4)};
        // Index 1 opens Vídeo 2, which is left out of the related list; 1, 3 and 4 remain in the
        // route's order.
        openVideo(list, 1);
        QCOMPARE(w->visibleTitles(QStringLiteral("VideoItemTile")),
                 (QStringList{QStringLiteral("Vídeo 1"), QStringLiteral("Vídeo 3"), QStringLiteral("Vídeo 4")}));
        QCOMPARE(w->text(QStringLiteral("videoTitle")), QStringLiteral("Vídeo 2"));
        // One view when the screen's counters are made with the item, one when the bar is.
        QTRY_COMPARE(w->api.count(QStringLiteral("update_media_total_views")), 2);

        auto *state = w->state<VideoPlayerState>();
        // The index counts in the related list, not in the route's. That list is now 1, 3, 4, so
        // index 2 is Vídeo 4, and afterwards the list is rebuilt from the route without 4.
        state->playVideoItem(2);
        QCOMPARE(state->currentVideo().id, 4);
        // The item that was on screen is back at its place in the route's list.
        QTRY_COMPARE(w->visibleTitles(QStringLiteral("VideoItemTile")),
                     (QStringList{QStringLiteral("Vídeo 1"), QStringLiteral("Vídeo 2"), QStringLiteral("Vídeo 3")}));
        QCOMPARE(w->text(QStringLiteral("videoTitle")), QStringLiteral("Vídeo 4"));
        // The description follows too, though its panel is closed.
        QCOMPARE(QuickTree::find(w->window->contentItem(), QStringLiteral("videoDescription"))->property("text").toString(),
                 QStringLiteral("Descrição do vídeo 4"));
        // The new bar counts a view of the new item, once.
        QTRY_COMPARE(w->api.count(QStringLiteral("update_media_total_views")), 3);
        // The count alone would not show which item was counted, so the last request must carry
        // the new item's id.
        QCOMPARE(w->api.lastParams(QStringLiteral("update_media_total_views")).value(QStringLiteral("media")).toInteger(),
                 4);
        // The old controller was paused before the new one opened.
        const QString v2 = QStringLiteral("http://127.0.0.1:9/v/2.mp4");
        const QString v4 = QStringLiteral("http://127.0.0.1:9/v/4.mp4");
        // indexOf() gives -1 for a missing entry, and -1 would pass the comparison that follows.
        // The pause must therefore be shown to exist before its place is compared.
        QVERIFY(w->journal.indexOf(v2 + QStringLiteral(" pause")) >= 0);
        QVERIFY(w->journal.indexOf(v2 + QStringLiteral(" pause")) < w->journal.indexOf(v4 + QStringLiteral(" open")));
        // The pause is checked at once, but the old output may be released a little later, from
        // the event loop, so this check waits.
        QTRY_VERIFY(w->journal.contains(v2 + QStringLiteral(" released")));
        QCOMPARE(w->out()->source().toString(), v4);
        QVERIFY(w->out()->surface);

        // A tap on a tile does the same.
        QQuickItem *first = nullptr;
        // The tile is picked by the id it carries, not by its place, so the click stays on Vídeo 1
        // however the tiles are ordered.
        for (QQuickItem *i : QuickTree::descendants(w->window->contentItem())) {
            if (i->objectName() == u"VideoItemTile" && i->isVisible() && i->property("item").value<Media>().id == 1)
                first = i;
        }
        QVERIFY(first);
        w->click(first);
        QTRY_COMPARE(state->currentVideo().id, 1);
    }

    // Each row pairs a type with the object name of the one area it must show. The four file and
    // stream types share the surface; an unknown type and an empty one both end in the "Não
    // suportado" text.
    void videoAreaByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mp4") << "mp4_video" << "videoSurface";
        QTest::newRow("link") << "video_link" << "videoSurface";
        QTest::newRow("dash") << "mpd_video" << "videoSurface";
        QTest::newRow("hls") << "m3u8_video" << "videoSurface";
        QTest::newRow("youtube") << "youtube_video" << "youtubeArea";
        QTest::newRow("unknown") << "flv_video" << "notSupported";
        QTest::newRow("empty") << "" << "notSupported";
    }
    void videoAreaByType()
    {
        QFETCH(QString, type);
        QFETCH(QString, shown);
        // The second item is a plain MP4, so the end of the test can leave whichever area the row
        // opened and expect a surface.
        openVideo({video(1, type), video(2)}, 0);
        QVERIFY(w->find(shown));
        const QStringList areas = {QStringLiteral("videoSurface"), QStringLiteral("youtubeArea"),
                                   QStringLiteral("notSupported")};
        // The areas exclude each other: one left visible under another would go unnoticed if only
        // the wanted one were looked up.
        for (const QString &other : areas) {
            if (other != shown)
                QVERIFY2(!w->find(other), qPrintable(other));
        }
        const bool output = shown == u"videoSurface";
        // An output is made just for the types played on the surface. YouTube and unsupported
        // items must not create one, as it would have nothing to open.
        QCOMPARE(w->outputs.size(), output ? 1 : 0);
        if (shown == u"notSupported")
            QCOMPARE(w->find(shown)->property("text").toString(), QStringLiteral("Não suportado"));
        if (output) {
            QVERIFY(w->find(QStringLiteral("videoSpinner")));
            // The cover stands in until the first frame.
            QVERIFY(w->find(QStringLiteral("videoPlaceholder")));
            // The first frame ends the loading state. Until then both the spinner and the cover
            // are up, and the two must go together.
            w->out()->sendFirstFrame(60000);
            QTRY_VERIFY(!w->find(QStringLiteral("videoPlaceholder")));
            QVERIFY(!w->find(QStringLiteral("videoSpinner")));
        }
        // Whatever the area shows, the rest of the screen works.
        w->state<VideoPlayerState>()->playVideoItem(0);
        // With two items the related list holds one entry, so index 0 is Vídeo 2 in every row.
        QTRY_COMPARE(w->text(QStringLiteral("videoTitle")), QStringLiteral("Vídeo 2"));
        QTRY_VERIFY(w->find(QStringLiteral("videoSurface")));
    }

    // The route's list holds nothing but the open item, so the related list is empty. The message
    // takes the place of the tiles, while the info block and the action bar stay. The text is read
    // from the accessible tree, so a screen reader finds it too.
    void aloneInItsListShowsSemPlaylists()
    {
        openVideo({video(7, QStringLiteral("m3u8_video"))}, 0);
        QVERIFY(w->find(QStringLiteral("infoBlock")));
        QQuickItem *empty = w->find(QStringLiteral("EmptyListScreen"));
        QVERIFY(empty);
        QVERIFY(AccessibleTree::texts(w->window).contains(QStringLiteral("Sem Playlists")));
        QVERIFY(!w->find(QStringLiteral("VideoItemTile")));
        QVERIFY(w->find(QStringLiteral("videoActionBar")));
    }

    void descriptionPanelOpensAndCloses()
    {
        openVideo({video(1), video(2)}, 0);
        // A closed panel is collapsed to height 0 rather than hidden, which is why find() can
        // return it before it has been opened.
        QQuickItem *panel = w->find(QStringLiteral("descriptionPanel"));
        QQuickItem *toggle = w->find(QStringLiteral("descriptionToggle"));
        QVERIFY(panel && toggle);
        QCOMPARE(panel->height(), 0.0);
        QCOMPARE(toggle->rotation(), 0.0);
        w->click(w->find(QStringLiteral("videoTitle")));
        // The height depends on the text and font, so any real opening counts. It is reached over
        // time, as is the arrow's turn, hence the waiting checks.
        QTRY_VERIFY(panel->height() > 10);
        QTRY_COMPARE(toggle->rotation(), 180.0);
        QVERIFY(AccessibleTree::texts(w->window).contains(QStringLiteral("Descrição do vídeo 1")));
        w->click(w->find(QStringLiteral("videoTitle")));
        // Both the panel and the arrow must be back at 0 before the next click, so that the arrow
        // button is tried from a fully closed panel.
        QTRY_COMPARE(panel->height(), 0.0);
        QTRY_COMPARE(toggle->rotation(), 0.0);
        // The arrow button toggles it too.
        w->click(toggle);
        QTRY_VERIFY(w->state<VideoPlayerState>()->descriptionOpen());
    }

    void switchingToYoutubePausesTheOutput()
    {
        // The file item is followed by two YouTube items, which allows all three changes: file to
        // YouTube, YouTube to YouTube and back to the file.
        openVideo({video(1), video(2, QStringLiteral("youtube_video")), video(3, QStringLiteral("youtube_video"))}, 0);
        FakeVideoOutput *mp4 = w->out();
        // The output must be playing before the swap, otherwise its pause would say little about
        // leaving a running video.
        mp4->sendFirstFrame(60000);
        w->state<VideoPlayerState>()->playVideoItem(0);
        // Checked without waiting: playVideoItem() pauses the old output before it returns,
        // whereas the visible areas follow later.
        QVERIFY(w->journal.contains(QStringLiteral("http://127.0.0.1:9/v/1.mp4 pause")));
        QTRY_VERIFY(w->find(QStringLiteral("youtubeArea")));
        QVERIFY(!w->find(QStringLiteral("videoSurface")));
        QCOMPARE(w->state<VideoPlayerState>()->youtubeId(), QStringLiteral("yt2"));
        QCOMPARE(w->state<VideoPlayerState>()->youtubeUrl(), QUrl(QStringLiteral("https://www.youtube.com/watch?v=yt2")));
        // Still the one output of the first item; the YouTube item made none.
        QCOMPARE(w->outputs.size(), 1);
        // No embed address in this window, so no web engine: the browser is the way to watch.
        QVERIFY(w->find(QStringLiteral("openYoutubeButton")));
        QVERIFY(!w->find(QStringLiteral("youtubePlayer")));
        QAccessibleInterface *button = AccessibleTree::find(w->window, QStringLiteral("Assistir no YouTube"));
        QVERIFY(button && AccessibleTree::canPress(button));
        // YouTube to YouTube: the first player is told to pause before the area changes.
        QStringList order;
        // Both signals write to one list, so their order can be compared. The second lambda reads
        // youtubeId() when the signal arrives, which shows that the id has already changed by
        // then.
        auto *state = w->state<VideoPlayerState>();
        connect(state, &VideoScreenState::pauseRequested, this, [&order] { order << QStringLiteral("pause"); });
        connect(state, &VideoScreenState::currentChanged, this, [&order, state] { order << state->youtubeId(); });
        // With item 2 on screen the related list is 1, 3, so index 1 is item 3 and the id becomes
        // yt3.
        state->playVideoItem(1);
        QCOMPARE(order, (QStringList{QStringLiteral("pause"), QStringLiteral("yt3")}));
        state->pauseVideo();
        // Without an output, pauseVideo() has just the signal to reach the YouTube player with, so
        // it adds a third entry.
        QCOMPARE(order.size(), 3);
        QVERIFY(w->find(QStringLiteral("openYoutubeButton")));
        // The related list is now 1, 2, so index 0 returns to the file. Its first output is not
        // reused: a second one is made.
        w->state<VideoPlayerState>()->playVideoItem(0);
        QTRY_VERIFY(w->find(QStringLiteral("videoSurface")));
        QCOMPARE(w->outputs.size(), 2);
        QVERIFY(!w->find(QStringLiteral("youtubeArea")));
        // The lambdas refer to the local list, and the state lives on until cleanup() closes the
        // window. Without this a pause sent while closing would write to a list that is gone.
        disconnect(state, nullptr, this, nullptr);
    }

    // The screen saver stays away while a video plays, and only then.
    void screenKeptAwakeWhilePlaying()
    {
        openVideo({video(1), video(2, QStringLiteral("youtube_video"))}, 0);
        VideoPlayerState *state = w->state<VideoPlayerState>();
        QVERIFY(!ScreenAwake::instance().isHeldBy(state)); // still loading
        w->out()->sendFirstFrame(60000);
        QVERIFY(ScreenAwake::instance().isHeldBy(state));
        // The output is paused directly, not through the state, so the hold has to follow what the
        // output reports and not just the state's own calls.
        w->out()->pause();
        QVERIFY(!ScreenAwake::instance().isHeldBy(state));
        w->out()->play();
        QVERIFY(ScreenAwake::instance().isHeldBy(state));
        state->playVideoItem(0); // to the YouTube item: the output goes
        QVERIFY(!ScreenAwake::instance().isHeldBy(state));
        state->playVideoItem(0); // back to the video, playing again
        // Coming back made a new output, and it too holds the screen only once its first frame is
        // in.
        w->outputs.last()->sendFirstFrame(60000);
        QVERIFY(ScreenAwake::instance().isHeldBy(state));
        // Closing the window destroys the state while it holds the screen. The old address is kept
        // as a plain pointer to be compared and must not be dereferenced after the reset.
        const void *gone = state;
        w.reset();
        QVERIFY(!ScreenAwake::instance().isHeldBy(gone));
    }

    // A full address is used as it is; anything else becomes the v parameter, with separators
    // percent encoded, so abc&list=x stays one value: v=abc%26list%3Dx.
    void youtubeAddressPassedUnchanged()
    {
        QCOMPARE(VideoScreenState::youtubeWatchUrl(QStringLiteral("https://www.youtube.com/watch?v=abc&t=3")),
                 QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc&t=3")));
        // An id cannot add parameters of its own.
        QCOMPARE(VideoScreenState::youtubeWatchUrl(QStringLiteral("abc&list=x")).query(QUrl::FullyEncoded),
                 QStringLiteral("v=abc%26list%3Dx"));
    }

    void embedPageOfAnEntry_data()
    {
        // The expected addresses are compared as whole strings, so the order of these options
        // matters as much as their values. An option added to the embed page has to be added here
        // at the same place.
        const QString options = QStringLiteral(
            "?autoplay=1&controls=1&mute=0&loop=0&cc_load_policy=1&cc_lang_pref=en&start=0&fs=1&playsinline=1");
        const auto withOptions = [&options](const char *address) { return QString(QLatin1String(address) + options); };
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id") << "http://127.0.0.1:9/embed" << "tvlDemoTom1" << false
                            << withOptions("http://127.0.0.1:9/embed/tvlDemoTom1");
        QTest::newRow("base with a slash") << "https://www.youtube.com/embed/" << "dQw-4_w9WgX" << false
                                           << withOptions("https://www.youtube.com/embed/dQw-4_w9WgX");
        // A broadcast gets the same options with live=1 after them, so it differs from a video at
        // the end of the address alone.
        QTest::newRow("live broadcast") << "http://h/embed" << "ao_vivo" << true
                                        << withOptions("http://h/embed/ao_vivo") + QStringLiteral("&live=1");
        QTest::newRow("full address kept") << "http://h/embed" << "https://www.youtube.com/watch?v=abc&t=3" << false
                                           << "https://www.youtube.com/watch?v=abc&t=3";
        // The scheme is recognised in any case, and QUrl writes it in lower case. The entry keeps
        // its own autoplay=0, and the player's options are not added.
        QTest::newRow("address in capitals") << "http://h/embed" << "HTTP://h/embed/x?autoplay=0" << false
                                             << "http://h/embed/x?autoplay=0";
        // An id stays one path segment and cannot add options of its own.
        QTest::newRow("id with separators") << "http://h/embed" << "a?b&c/d#e" << false
                                            << withOptions("http://h/embed/a%3Fb%26c%2Fd%23e");
        QTest::newRow("id with a dot") << "http://h/embed" << "a.b" << false << withOptions("http://h/embed/a.b");
        // The percent sign itself is encoded, giving %252E%252E, so decoding once yields the
        // literal text %2E%2E and not two dots that would lead up a folder.
        QTest::newRow("encoded dots") << "http://h/embed" << "%2E%2E" << false << withOptions("http://h/embed/%252E%252E");
        // The entry does not start with a web scheme, so it is treated as an id and becomes a
        // harmless path segment instead of an address to run.
        QTest::newRow("script address") << "http://h/embed" << "javascript:alert(1)" << false
                                        << withOptions("http://h/embed/javascript%3Aalert%281%29");
        // Two dots contain nothing to encode, yet as a segment they would lead out of /embed. The
        // result is an empty address, while a dot inside an id, as in a.b, is kept.
        QTest::newRow("climbs up") << "http://h/embed" << ".." << false << "";
        QTest::newRow("empty") << "http://h/embed" << "  " << false << "";
        // Without an embed address there is no page to load (tests never reach YouTube).
        QTest::newRow("no base") << "" << "abc" << false << "";
    }
    void embedPageOfAnEntry()
    {
        QFETCH(QString, base);
        QFETCH(QString, given);
        QFETCH(bool, live);
        QFETCH(QString, expected);
        // The fully encoded form is compared because a decoded one could hide whether a separator
        // was escaped. An empty address turns into an empty string, which the refused rows expect.
        QCOMPARE(YoutubeEmbed::pageUrl(QUrl(base), given, live).toString(QUrl::FullyEncoded), expected);
    }

    // The http flag decides how the stream text is read: as a network address, or as a file name
    // below the download folder. An empty result means the item has nothing to open.
    void sourceOfAnItem_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("expected");
        QTest::newRow("network") << true << "https://cdn.example/v.m3u8" << "https://cdn.example/v.m3u8";
        // An item from the server must not point at a file on this machine, so an address with the
        // file scheme is refused although it is well formed.
        QTest::newRow("server file address") << true << "file:///etc/passwd" << "";
        QTest::newRow("downloaded") << false << "aula.mp4" << "file:///docs/tonvela/aula.mp4";
        QTest::newRow("downloaded in a folder") << false << "v/aula.mp4" << "file:///docs/tonvela/v/aula.mp4";
        QTest::newRow("climbs out") << false << "../secret.mp4" << "";
        // This one starts inside the folder: v/.. is the folder again and the next .. is /docs,
        // giving /docs/x.mp4. The resolved path has to be judged, not the beginning of the text.
        QTest::newRow("climbs out deeper") << false << "v/../../x.mp4" << "";
        // A leading slash does not make the name absolute; it is joined to the folder and stays
        // below it.
        QTest::newRow("absolute") << false << "/etc/passwd" << "file:///docs/tonvela/etc/passwd";
        QTest::newRow("no name") << false << "" << "";
    }
    void sourceOfAnItem()
    {
        QFETCH(bool, http);
        QFETCH(QString, stream);
        QFETCH(QString, expected);
        Media m = video(1);
        m.http = http;
        m.streamUrl = stream;
        // The folder is an argument and the method is static, so the rows need no window and no
        // real files.
        QCOMPARE(VideoPlayerState::sourceFor(m, QStringLiteral("/docs/tonvela")).toString(), expected);
    }

    void controlsAndKeys()
    {
        openVideo({video(1), video(2)}, 0);
        FakeVideoOutput *out = w->out();
        // The argument is the video's length in milliseconds: 120000 appears as 2:00 in the time
        // text below.
        out->sendFirstFrame(120000);
        // Opening and playing have already been written down. Clearing them lets the next check
        // compare the whole journal with the single pause.
        w->journal.clear();
        w->key(Qt::Key_Space);
        QCOMPARE(w->journal, QStringList{QStringLiteral("http://127.0.0.1:9/v/1.mp4 pause")});
        // The button's name tells what a press would do, not the present state: paused reads
        // "Reproduzir", playing reads "Pausar".
        QCOMPARE(w->find(QStringLiteral("playPauseButton"))->property("name").toString(), QStringLiteral("Reproduzir"));
        w->key(Qt::Key_Space);
        QVERIFY(out->playing());
        QCOMPARE(w->find(QStringLiteral("playPauseButton"))->property("name").toString(), QStringLiteral("Pausar"));
        w->key(Qt::Key_Right);
        // One press of Right moves 5 seconds, so from 0 the position is 5000 ms, shown as 0:05.
        QCOMPARE(out->position(), 5000);
        QCOMPARE(w->text(QStringLiteral("timeText")), QStringLiteral("0:05 / 2:00"));

        QQuickItem *page = w->page();
        w->key(Qt::Key_F);
        QVERIFY(page->property("fullScreen").toBool());
        // Full screen means the video area fills the page, not merely that the flag is set. The
        // layout follows the flag, hence the wait.
        QTRY_COMPARE(w->find(QStringLiteral("videoArea"))->height(), page->height());
        QVERIFY(!w->find(QStringLiteral("relatedList")));
        QCOMPARE(w->find(QStringLiteral("fullScreenButton"))->property("name").toString(),
                 QStringLiteral("Sair da tela cheia"));
        // Esc leaves full screen and keeps the screen open.
        w->key(Qt::Key_Escape);
        QVERIFY(!page->property("fullScreen").toBool());
        QCOMPARE(w->pageName(), QStringLiteral("VideoPlayer"));
        QTRY_VERIFY(w->find(QStringLiteral("relatedList")));
        // Then Esc closes the screen.
        w->key(Qt::Key_Escape);
        QTRY_COMPARE(w->pageName(), QStringLiteral("HomePage"));
        // The journal belongs to the window, so it can still be read after the page is gone, and
        // leaving must have released the output.
        QTRY_VERIFY(w->journal.contains(QStringLiteral("http://127.0.0.1:9/v/1.mp4 released")));
    }

    void errorViewLeavesTheScreenWorking()
    {
        openVideo({video(1), video(2)}, 0);
        // The failure comes before any first frame, while the spinner and the cover are still up,
        // so the error view has to replace both.
        w->out()->sendError(QStringLiteral("Não foi possível reproduzir este vídeo"));
        QTRY_VERIFY(w->find(QStringLiteral("videoError")));
        QVERIFY(!w->find(QStringLiteral("videoSpinner")));
        QVERIFY(!w->find(QStringLiteral("videoPlaceholder")));
        QVERIFY(AccessibleTree::texts(w->window).contains(QStringLiteral("Não foi possível reproduzir este vídeo")));
        // The button stays visible but disabled; find() would return null for a hidden one.
        QVERIFY(!w->find(QStringLiteral("playPauseButton"))->isEnabled());
        w->click(w->find(QStringLiteral("VideoItemTile")));
        QTRY_COMPARE(w->text(QStringLiteral("videoTitle")), QStringLiteral("Vídeo 2"));
        QVERIFY(!w->find(QStringLiteral("videoError")));
    }

    void screenReaderFindsEveryControl()
    {
        openVideo({video(1), video(2), video(3)}, 0);
        w->out()->sendFirstFrame(60000);
        QTRY_VERIFY(w->find(QStringLiteral("videoActionBar")));
        // Comparing with an empty list rather than checking a flag makes a failure report the
        // lists' difference.
        QCOMPARE(AccessibleTree::unnamedControls(w->window), QStringList());
        // The names fit this moment: the video plays, so "Pausar"; full screen is off, so "Tela
        // cheia"; the description is closed, so "Mostrar descrição".
        for (const QString &name : {QStringLiteral("Voltar"), QStringLiteral("Pausar"), QStringLiteral("Tela cheia"),
                                    QStringLiteral("Curtir"), QStringLiteral("Comentários"),
                                    QStringLiteral("Adicionar à playlist"), QStringLiteral("Compartilhar"),
                                    QStringLiteral("Mostrar descrição"), QStringLiteral("Vídeo 2")})
            QVERIFY2(AccessibleTree::find(w->window, name), qPrintable(name));
        // From here on the controls are pressed through the accessible tree without mouse or keys,
        // which shows that their press actions work as well as their names.
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Pausar"))));
        QVERIFY(!w->out()->playing());
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Tela cheia"))));
        QVERIFY(w->page()->property("fullScreen").toBool());
        QTRY_VERIFY(AccessibleTree::find(w->window, QStringLiteral("Sair da tela cheia")));
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Sair da tela cheia"))));
        QVERIFY(!w->page()->property("fullScreen").toBool());
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Vídeo 3"))));
        QTRY_COMPARE(w->state<VideoPlayerState>()->currentVideo().id, 3);
        // Views text only for a count that is not 0 (item 3 has none; 1 is back in the list).
        QVERIFY(AccessibleTree::texts(w->window).contains(QStringLiteral("12 view(s)")));
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Voltar"))));
        QTRY_COMPARE(w->pageName(), QStringLiteral("HomePage"));
    }

    // The bar's download button starts the item's download on the downloads
    // screen; a downloaded file offers none.
    void downloadButtonOpensTheDownloads()
    {
        openVideo({video(1), video(2)}, 0);
        QTRY_VERIFY(w->find(QStringLiteral("downloadButton")));
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Download"))));
        QTRY_COMPARE(w->pageName(), QStringLiteral("Downloader"));
        DownloadsModel *downloads = w->registry->get<DownloadsModel>();
        // The entry may be added after the page has changed, so it is waited for; the checks below
        // can then read the optional's value.
        QTRY_VERIFY(downloads->entryFor(1).has_value());
        QCOMPARE(downloads->entryFor(1)->downloadUrl, video(1).streamUrl);
        QCOMPARE(downloads->entryFor(1)->title, video(1).title);

        Media local = video(5);
        // A downloaded item is marked by http being false, and its stream is then a file name. The
        // button stays on the bar but is disabled.
        local.http = false;
        local.streamUrl = QStringLiteral("Vídeo 5.mp4");
        openVideo({local}, 0);
        QTRY_VERIFY(w->find(QStringLiteral("downloadButton")));
        QVERIFY(!w->find(QStringLiteral("downloadButton"))->isEnabled());
    }

    void liveGridPlaysInPlace()
    {
        // The four types cover the live area's cases: two that play on an output, a YouTube
        // broadcast and one type the player does not know.
        const QList<LiveStreams> list = {live(1, QStringLiteral("m3u8")), live(2, QStringLiteral("rtmp")),
                                         live(3, QStringLiteral("youtube")), live(4, QStringLiteral("flash"))};
        w = std::make_unique<Window>();
        QVERIFY(w->load());
        QTRY_COMPARE(w->pageName(), QStringLiteral("HomePage"));
        // The screen is opened through VideoRoutes rather than by pushing a route, so the
        // arguments it builds are tested too.
        VideoRoutes routes(w->registry);
        QVariantList entries;
        for (const LiveStreams &s : list)
            entries.append(QVariant::fromValue(s));
        routes.openLive(entries, entries.at(0));
        QTRY_VERIFY(w->pageName() == u"LiveTVPlayer" && w->settled());

        QCOMPARE(w->text(QStringLiteral("liveTitle")), QStringLiteral("Canal 1"));
        auto *state = w->state<LiveTVPlayerState>();
        QCOMPARE(state->relatedItems().size(), 3);
        QCOMPARE(w->out()->source().toString(), QStringLiteral("http://127.0.0.1:9/live/1.m3u8"));
        QVERIFY(AccessibleTree::texts(w->window).contains(QStringLiteral("LIVE Playlist")));

        // Tiles are buttons for screen readers; pressing one plays it here.
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Canal 2"))));
        QTRY_COMPARE(w->text(QStringLiteral("liveTitle")), QStringLiteral("Canal 2"));
        QVERIFY(w->journal.contains(QStringLiteral("http://127.0.0.1:9/live/1.m3u8 pause")));
        QCOMPARE(w->out()->source().toString(), QStringLiteral("http://127.0.0.1:9/live/2.m3u8"));
        // Channel 1 is back at the head of the related list, which follows the route's order and
        // now reads 1, 3, 4.
        QCOMPARE(state->relatedItems().first().id, 1);

        // A YouTube broadcast gets no output; an unknown type shows an empty area.
        state->playVideoItem(1);
        QCOMPARE(state->videoArea(), QStringLiteral("youtube"));
        QTRY_VERIFY(w->find(QStringLiteral("youtubeArea")));
        // With channel 3 on screen the list is 1, 2, 4, so index 2 is channel 4, the unknown type.
        state->playVideoItem(2);
        QCOMPARE(state->currentStream().id, 4);
        QTRY_VERIFY(!w->find(QStringLiteral("youtubeArea")));
        QVERIFY(!w->find(QStringLiteral("videoSurface")));
        // Here the live screen differs from the video screen: no "Não suportado" text is shown,
        // and the area stays empty under the channel's title.
        QVERIFY(!w->find(QStringLiteral("notSupported")));
        QCOMPARE(w->text(QStringLiteral("liveTitle")), QStringLiteral("Canal 4"));
        QCOMPARE(AccessibleTree::unnamedControls(w->window), QStringList());

        // By keyboard: Tab reaches the grid's current channel, marked; the
        // arrows pick another, Enter plays it.
        w->window->requestActivate();
        QQuickItem *grid = w->find(QStringLiteral("liveGrid"));
        QVERIFY(grid);
        // Tab is pressed until the focus is on a cell inside the grid and not on the grid itself.
        // The limit of 30 ends the loop if the focus never gets there, and the check after it then
        // fails.
        for (int i = 0; i < 30 && !(grid->hasActiveFocus() && w->window->activeFocusItem() != grid); ++i)
            QTest::keyClick(w->window, Qt::Key_Tab);
        QQuickItem *cell = w->window->activeFocusItem();
        QVERIFY(grid->hasActiveFocus() && cell != grid);
        QVERIFY(QuickTree::marked(cell));
        QTest::keyClick(w->window, Qt::Key_Right);
        QCOMPARE(grid->property("currentIndex").toInt(), 1);
        // Channel 4 is playing, so the list is 1, 2, 3 and Right moves from the first cell to
        // Canal 2. The title is read before Enter, because playing a channel changes the list.
        const QString next = QStringLiteral("Canal %1").arg(state->relatedItems().at(1).id);
        QTest::keyClick(w->window, Qt::Key_Return);
        QTRY_COMPARE(w->text(QStringLiteral("liveTitle")), next);
    }

    void homeLiveTileOpensTheLivePlayer()
    {
        w = std::make_unique<Window>();
        QJsonObject feed = BrowseJson::discover();
        QJsonArray streams;
        for (qint64 id : {5, 6}) {
            QJsonObject s = BrowseJson::liveStream(id);
            s[QStringLiteral("title")] = QStringLiteral("Canal %1").arg(id);
            streams.append(s);
        }
        feed[QStringLiteral("livestreams")] = streams;
        // The answer is replaced before load(), so the feed the home page asks for already has
        // channels 5 and 6.
        w->api.setAnswer(QStringLiteral("discover"), feed);
        QVERIFY(w->load());
        // Tall enough that the live strip, last of the feed, is on screen.
        w->window->resize(800, 2400);
        // The feed loads after the window; under load that takes a while.
        QTRY_VERIFY_WITH_TIMEOUT(w->find(QStringLiteral("liveStrip")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(AccessibleTree::find(w->window, QStringLiteral("Canal 6")), 15000);
        QVERIFY(AccessibleTree::press(AccessibleTree::find(w->window, QStringLiteral("Canal 6"))));
        QTRY_VERIFY(w->pageName() == u"LiveTVPlayer" && w->settled());
        auto *state = w->state<LiveTVPlayerState>();
        QCOMPARE(state->currentStream().id, 6);
        // Both channels of the strip reach the player: 6 was pressed and plays, leaving 5 as the
        // one related entry.
        QCOMPARE(state->relatedItems().size(), 1);
        QCOMPARE(state->relatedItems().first().id, 5);
    }

    // A live list with a single channel shows the same empty message as the video screen, and the
    // grid is not shown at all.
    void aloneLiveShowsSemPlaylists()
    {
        w = std::make_unique<Window>();
        QVERIFY(w->open(QStringLiteral("/livetvplayer"), QStringLiteral("LiveTVPlayer"),
                        argsOf(QList<LiveStreams>{live(1, QStringLiteral("m3u8"))}, live(1, QStringLiteral("m3u8")))));
        QVERIFY(w->find(QStringLiteral("EmptyListScreen")));
        QVERIFY(!w->find(QStringLiteral("liveGrid")));
    }
};

QTEST_MAIN(TestVideoScreens)
#include "tst_video_screens.moc"

// Screenshots of the video screens for the docs, with the real program's
// services and the Qt Multimedia output against a running tonvela-server:
// an MP4 playing with its related list, "Não suportado", a YouTube item and
// the live grid. Run under Xvfb. The YouTube item plays in the embedded player
// on the service's stand-in embed page; resident memory is printed before any
// video, with the YouTube item open and after it closed.
// Usage: tonvela-video-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]
#include "api/HttpApiClient.h"
#include "app/App.h"
#include "api/ImageCache.h"
#include "api/ApiAnswers.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"
#include "support/ProgramWindow.h"
#include "video/VideoPlayerState.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

namespace {

// Set once in main after the window has loaded. find() and shot() use it unchecked, so neither may
// run before that.
QQuickWindow *s_window = nullptr;

// Returns the first match that is really on screen: isVisible() is also false when a parent is
// hidden. Null therefore means absent or hidden, and main waits on both outcomes.
QQuickItem *find(const QString &name)
{
    for (QQuickItem *i : QuickTree::descendants(s_window->contentItem())) {
        if (i->objectName() == name && i->isVisible())
            return i;
    }
    return nullptr;
}

// qWait keeps the event loop running, so transitions and video frames go on during the delay. The
// result is false when the file can't be written, for example when OUT_DIR does not exist, since
// save() creates no directories.
bool shot(const QString &path, int settleMs = 900)
{
    QTest::qWait(settleMs);
    const QImage image = s_window->grabWindow();
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// "Name: N kB" of /proc/<pid>/status, in kB.
qint64 statusKb(const QString &pid, const char *name)
{
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
    // A process can exit between the listing of /proc and this read. The 0 returned then matches
    // no pid in the caller's family list and adds nothing to its sum.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // `name` includes the colon. For "VmRSS:" the line "VmRSS:   5120 kB" is cut to "5120 kB",
        // and its first word gives 5120.
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// This process's resident set, that of its helper processes (the web engine's),
// and whether the web engine's library is mapped here.
void reportMemory(const char *stage)
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    QList<QString> family{self};
    qint64 helpers = 0;
    int helperCount = 0;
    // Helpers are children of children: walk until no new descendant appears.
    for (bool grew = true; grew;) {
        // One pass is not enough, because a child may be listed before its parent. With self 900,
        // child 1200 and grandchild 1100, the first pass skips 1100 and adds 1200, the second adds
        // 1100, and the third adds nothing and ends the loop.
        grew = false;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            // Skipping known pids keeps a helper from being counted again on later passes; the
            // digit test drops entries such as "sys" and "..".
            if (family.contains(pid) || !pid.front().isDigit())
                continue;
            if (family.contains(QString::number(statusKb(pid, "PPid:")))) {
                family << pid;
                // Resident pages shared between processes count in each of them, so this sum can
                // exceed the memory really used.
                helpers += statusKb(pid, "VmRSS:");
                ++helperCount;
                grew = true;
            }
        }
    }
    QFile maps(QStringLiteral("/proc/self/maps"));
    const bool engine = maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    std::printf("memory %s: rss_kb=%lld helpers=%d helpers_rss_kb=%lld web_engine_loaded=%s\n", stage,
                statusKb(self, "VmRSS:"), helperCount, helpers, engine ? "yes" : "no");
    std::fflush(stdout);
}

// `item` travels apart from `list` and need not be in it; main relies on this for the unsupported
// video.
template <typename T>
ScreenArguements argsOf(const QList<T> &list, const T &item)
{
    ScreenArguements a;
    a.item = QVariant::fromValue(item);
    for (const T &e : list)
        a.list.append(QVariant::fromValue(e));
    return a;
}

} // namespace

// The destructor closes the window itself because `api` and `imageCache` are destroyed before the
// base class destructor runs, and start() was given a pointer to `api`.
struct ShotsWindow : ProgramWindow
{
    HttpApiClient api;
    ImageCacheFactory imageCache;

    explicit ShotsWindow(const QUrl &server) : api(server)
    {
        settings.server = server;
        settings.youtubeEmbed = QUrl(server.toString() + QStringLiteral("/embed/"));
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        start(&api);
    }
    ~ShotsWindow() override { close(); }
};

// Exits with 2 on wrong usage and 1 on failure. Start-up and feed errors end the run at once,
// while later ones only clear `ok` so the remaining pictures are still taken. A kind of video
// missing from the feed is skipped and doesn't count as a failure.
int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tonvela-video-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QString out = args.at(2);
    const QStringList size = args.value(3, QStringLiteral("1100x780")).split(u'x');

    // Outlives the window, as in the program.
    std::shared_ptr<QOpenGLContext> sharedGl;
    ShotsWindow w(QUrl(args.at(1)));
    if (!w.load([&w](QQmlEngine &e) { ImageCacheFactory::install(e, w.imageCache); }))
        return 1;
    // Declared before `w` though filled only here: locals are destroyed in reverse order, so the
    // context goes after the window.
    sharedGl = App::shareGlContexts(w.window);
    s_window = w.window;
    s_window->resize(size.value(0).toInt(), size.value(1).toInt());
    if (!QTest::qWaitFor([] { return find(QStringLiteral("HomePage")) != nullptr; }, 15000))
        return 1;

    QTest::qWait(1500);
    reportMemory("before any video");
    const auto feed = QCoro::waitFor(w.api.discover(QString()));
    if (!feed) {
        std::fprintf(stderr, "discover: %s\n", qPrintable(feed.error().message));
        return 1;
    }
    QList<Media> videos = feed->latestVideos + feed->trendingVideos;
    QList<Media> playable;
    QList<qint64> seen;
    for (const Media &m : videos) {
        // The same video can be in both the latest and the trending list; `seen` keeps its first
        // occurrence only.
        if (VideoPlayerState::videoAreaFor(m.videoType) == u"output" && !seen.contains(m.id)) {
            seen << m.id;
            playable << m;
        }
    }
    bool ok = true;
    if (!playable.isEmpty()) {
        w.navigator.push(QStringLiteral("/videoplayer"), QVariant::fromValue(argsOf(playable, playable.first())));
        const bool playing = QTest::qWaitFor([] { return find(QStringLiteral("videoPlaceholder")) == nullptr
                                                         && find(QStringLiteral("videoSpinner")) == nullptr; }, 20000);
        if (!playing)
            std::fprintf(stderr, "the video did not start\n");
        ok = playing && ok;
        // shot() stands left of && so that it runs even when `ok` is already false.
        ok = shot(out + QStringLiteral("/video-player.png"), 2500) && ok;
        w.navigator.pop();
        QTest::qWait(600);

        Media odd = playable.first();
        // Only the copy changes type, so the server needs no such video, and the related list
        // still holds the original.
        odd.videoType = QStringLiteral("flv_video");
        w.navigator.push(QStringLiteral("/videoplayer"), QVariant::fromValue(argsOf(playable, odd)));
        ok = shot(out + QStringLiteral("/video-not-supported.png"), 2000) && ok;
        w.navigator.pop();
        QTest::qWait(600);
    }
    for (const Media &m : videos) {
        if (m.videoType == u"youtube_video") {
            w.navigator.push(QStringLiteral("/videoplayer"), QVariant::fromValue(argsOf(videos, m)));
            const bool loaded = QTest::qWaitFor([] {
                QQuickItem *p = find(QStringLiteral("youtubeView"));
                // The view may not exist yet on early polls, hence the null check.
                return p && p->property("loadProgress").toInt() == 100;
            }, 30000);
            if (!loaded)
                std::fprintf(stderr, "the YouTube player did not load\n");
            ok = loaded && ok;
            ok = shot(out + QStringLiteral("/video-youtube.png"), 4000) && ok;
            reportMemory("YouTube item open");
            w.navigator.pop();
            // Longer than the other pauses after a pop, to give helper processes time to exit
            // before memory is read again.
            QTest::qWait(3000);
            reportMemory("YouTube item closed");
            break;
        }
    }
    if (!feed->livestreams.isEmpty()) {
        w.navigator.push(QStringLiteral("/livetvplayer"),
                         QVariant::fromValue(argsOf(feed->livestreams, feed->livestreams.first())));
        ok = shot(out + QStringLiteral("/video-live-grid.png"), 6000) && ok;
    }
    return ok ? 0 : 1;
}

// A screenshot of the downloads screen for the docs: one item downloaded from
// a running tonvela-server, another still downloading (its answer stops
// half-way). Run under Xvfb.
// Usage: tonvela-downloads-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]
#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "library/Downloads.h"
#include "library/DownloadsModel.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"
#include "support/LoopbackServer.h"
#include "support/ServiceWindow.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

namespace {

// Pushes the downloads route and waits up to five seconds for the page to settle. With an entry
// the screen starts downloading it; without one it would just show the list.
bool open(ServiceWindow &w, const std::optional<Downloads> &entry)
{
    ScreenArguements args;
    if (entry)
        args.item = QVariant::fromValue(*entry);
    w.navigator.push(QStringLiteral("/downloader"), QVariant::fromValue(args));
    return shownWithin([&w] { return w.pageName() == u"Downloader" && w.settled(); }, 5000, "the downloads screen");
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before any QML that imports the controls is loaded, since the style cannot be
    // changed afterwards.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tonvela-downloads-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    // The default splits into 1100 and 780, used as width and height below.
    const QStringList size = args.value(3, QStringLiteral("1100x780")).split(u'x');
    ServiceWindow w(QUrl(args.at(1)));
    if (!w.load([&w](QQmlEngine &e) { ImageCacheFactory::install(e, w.imageCache); }))
        return 1;
    w.window->resize(size.value(0).toInt(), size.value(1).toInt());
    if (!QTest::qWaitFor([&w] { return w.pageName() == u"HomePage"; }, 15000))
        return 1;

    const auto page = QCoro::waitFor(w.api.fetchMedia(QString(), 0));
    if (!page) {
        std::fprintf(stderr, "fetch_media: %s\n", qPrintable(page.error().message));
        return 1;
    }
    // Audio items with a cover, so that the rows in the picture have an image. Two are needed:
    // index 1 is downloaded completely and index 0 is left running.
    QList<Media> audio;
    for (const Media &m : *page) {
        if (m.mediaType == u"audio" && !m.coverPhoto.isEmpty())
            audio << m;
    }
    if (audio.size() < 2) {
        std::fprintf(stderr, "not enough audio items\n");
        return 1;
    }
    auto *downloads = w.registry->get<DownloadsModel>();

    // Finished: a track of the service in its base key.
    const Media &done = audio.at(1);
    if (!open(w, Downloads::mapCurrentDownloadMedia(done, done.streamUrl, done.lyrics, done.chord)))
        return 1;
    // A finished entry is not enough: waiting for activeRequests() to reach 0 as well makes sure
    // the first download has wound up before the screen is left.
    if (!QTest::qWaitFor([&] { return downloads->count() > 0 && downloads->downloads().first().isFinished() &&
                                      downloads->activeRequests() == 0; }, 20000)) {
        std::fprintf(stderr, "the first download did not finish\n");
        return 1;
    }
    // Back to the home page first. Otherwise the wait in open() would be met at once by the
    // downloads page already showing.
    w.navigator.pop();
    if (!shownWithin([&w] { return w.pageName() == u"HomePage" && w.settled(); }, 5000, "the home page"))
        return 1;

    // Running: the answer stops half-way.
    LoopbackServer stalling;
    stalling.answer.contentType = "audio/mpeg";
    // 6 << 20 is 6,291,456 bytes. The server stops in the middle of them, so the progress reaches
    // 50 and stays short of 100.
    stalling.answer.body = QByteArray(6 << 20, '\0');
    stalling.answer.mode = LoopbackServer::Answer::Mode::Stall;
    Media running = audio.at(0);
    const QString address = stalling.base().toString() + QStringLiteral("/media/song.mp3");
    // The new entry goes to the top of the list, so first() is the running one once the count
    // exceeds 1.
    if (!open(w, Downloads::mapCurrentDownloadMedia(running, address, running.lyrics, running.chord)) ||
        !shownWithin([&] { return downloads->count() > 1 && downloads->downloads().first().progress >= 50; }, 10000,
                     "a download half-way"))
        return 1;

    QTest::qWait(1500); // covers load, transitions end
    const QString path = args.at(2) + QStringLiteral("/downloads-screen.png");
    const bool ok = w.window->grabWindow().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok ? 0 : 1;
}

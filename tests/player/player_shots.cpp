// Screenshots of the player for the docs, with the real program's services
// against a running tonvela-server: the player page mid-song, the practice
// tools (a shifted key, tempo, loop, count-in) and the shortcuts sheet, the lyrics
// settings dialog, the colour picker and the mini player. Run under Xvfb.
// Usage: tonvela-player-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]
#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "player/AudioPlayerModel.h"
#include "player/PitchKeys.h"
#include "shell/Preferences.h"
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
#include <functional>

namespace {

// Works the real window like a user, clicking items by object name and saving a picture after each
// step. main() sets this pointer once the window has loaded; find(), click() and shot() all read
// it, so none of them may run earlier. The steps form one chain: each dialog or panel is closed
// again before the next click, since the following picture builds on the state left behind. Bad
// usage returns 2, a failed start or a failed save returns 1, while a missed click or most
// timed-out waits do not stop the run.
QQuickWindow *s_window = nullptr;

void collect(QQuickItem *item, QList<QQuickItem *> *out)
{
    out->append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

// Returns the first visible item with that name in depth-first order, or null. The tree is walked
// anew on each call because pages and dialogs come and go, and a hidden item counts as absent,
// which lets the waits below detect closing.
QQuickItem *find(const QString &name)
{
    QList<QQuickItem *> all;
    collect(s_window->contentItem(), &all);
    for (QQuickItem *i : all) {
        if (i->objectName() == name && i->isVisible())
            return i;
    }
    return nullptr;
}

// Events keep being processed between checks, so network replies, audio and animations move on
// while waiting; false means the time ran out.
bool waitFor(const std::function<bool()> &ready, int ms)
{
    return QTest::qWaitFor(ready, ms);
}

// Clicks the item's centre in scene coordinates: one of 40x20 whose corner is at (100, 50) is hit
// at (120, 60). Returns false when no visible item has the name.
bool click(const QString &name)
{
    QQuickItem *item = find(name);
    if (!item)
        return false;
    const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(s_window, Qt::LeftButton, Qt::NoModifier, p.toPoint());
    return true;
}

bool shot(const QString &path)
{
    QTest::qWait(900); // let transitions end
    const QImage image = s_window->grabWindow();
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

int keyCount(const Media &m)
{
    int n = 0;
    for (const PitchKey &k : PitchKeys::table())
        n += k.availableIn(m) ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tonvela-player-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QString out = args.at(2);
    // "1100x780" becomes width 1100 and height 780; the default applies only when the argument is
    // absent.
    const QStringList size = args.value(3, QStringLiteral("1100x780")).split(u'x');

    ServiceWindow w(QUrl(args.at(1)));
    if (!w.load([&w](QQmlEngine &e) { ImageCacheFactory::install(e, w.imageCache); }))
        return 1;
    s_window = w.window;
    HttpApiClient &api = w.api;
    s_window->resize(size.value(0).toInt(), size.value(1).toInt());
    if (!waitFor([] { return find(QStringLiteral("HomePage")) != nullptr; }, 15000)) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }

    const auto page = QCoro::waitFor(api.fetchMedia(QString(), 0));
    if (!page) {
        std::fprintf(stderr, "fetch_media: %s\n", qPrintable(page.error().message));
        return 1;
    }
    // An item offering several keys, with a cover and lyrics.
    QList<Media> queue;
    for (const Media &m : *page) {
        if (m.mediaType == u"audio")
            queue << m;
    }
    // Takes the first item with at least three keys, a cover and lyrics; -1 still standing after
    // the loop means none qualified.
    int chosen = -1;
    for (int i = 0; i < queue.size(); ++i) {
        if (keyCount(queue.at(i)) > 2 && !queue.at(i).coverPhoto.isEmpty() && !queue.at(i).lyrics.isEmpty()) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        std::fprintf(stderr, "no audio item with keys\n");
        return 1;
    }
    AudioPlayerModel *player = w.registry->get<AudioPlayerModel>();
    // The whole audio list goes in, not just the chosen item, so the queue picture has entries to
    // show.
    player->preparePlaylist(queue, queue.at(chosen));
    w.navigator.push(QStringLiteral("/playerpage"));
    if (!waitFor([&] { return find(QStringLiteral("PlayPage")) && !player->isLoading(); }, 20000)) {
        std::fprintf(stderr, "the item did not open\n");
        return 1;
    }
    // Mid-song: a few lines in, the view scrolled to the line being sung.
    player->seekTo(14);
    // Two seconds of playback after the seek to 14; a timeout here still goes on to the picture.
    waitFor([&] { return player->positionSeconds() >= 16; }, 10000);
    bool ok = shot(out + QStringLiteral("/player-page.png"));

    // The practice tools: a key shifted here, 80 % tempo, an A-B loop and a count-in.
    if (player->rehearsal()->canTransform()) {
        for (int i = 0; i < player->pitchChips().size(); ++i) {
            // Looks for a chip with a non-zero shift one semitone up, and stops at the first,
            // since tapping opens the item again.
            if (player->pitchChips().at(i).shift != 0 && player->pitchChips().at(i).semitones == 1) {
                player->tapChip(i);
                break;
            }
        }
        waitFor([&] { return !player->isLoading(); }, 10000);
        player->rehearsal()->setTempo(80);
        player->rehearsal()->setCountInBars(1);
        player->rehearsal()->setCountInBpm(92);
        const qint64 at = player->rehearsal()->trackTime();
        // The loop runs from 2 s before the present position to 6 s after it: at 18000 ms it spans
        // 16000 to 24000.
        player->rehearsal()->setLoop(at - 2000, at + 6000);
        // shot() stands left of && so that the picture is still taken after an earlier one failed;
        // ok then stays false.
        ok = shot(out + QStringLiteral("/player-rehearsal.png")) && ok;
        // The shortcuts sheet, by its key.
        QTest::keyClick(s_window, Qt::Key_Question, Qt::ShiftModifier);
        if (!waitFor([] { return find(QStringLiteral("shortcutsTitle")) != nullptr; }, 3000))
            std::fprintf(stderr, "\"?\" did not open the shortcuts\n");
        ok = shot(out + QStringLiteral("/player-shortcuts.png")) && ok;
        click(QStringLiteral("shortcutsOk"));
        waitFor([] { return find(QStringLiteral("shortcutsTitle")) == nullptr; }, 3000);
        // Puts the practice tools back to neutral, so the later pictures show the plain player.
        player->rehearsal()->clearLoop();
        player->rehearsal()->setTempo(100);
        player->rehearsal()->setCountInBars(0);
    }

    click(QStringLiteral("settingsButton"));
    waitFor([] { return find(QStringLiteral("fontLarger")) != nullptr; }, 3000);
    ok = shot(out + QStringLiteral("/player-settings.png")) && ok;
    click(QStringLiteral("settingsOk"));
    waitFor([] { return find(QStringLiteral("fontLarger")) == nullptr; }, 3000);

    click(QStringLiteral("lyricsColourSwatch"));
    waitFor([] { return find(QStringLiteral("okButton")) != nullptr; }, 3000);
    ok = shot(out + QStringLiteral("/player-colour-picker.png")) && ok;
    click(QStringLiteral("cancelButton"));
    waitFor([] { return find(QStringLiteral("okButton")) == nullptr; }, 3000);

    click(QStringLiteral("queueButton"));
    ok = shot(out + QStringLiteral("/player-queue.png")) && ok;
    // The second click closes the queue again, leaving the page clear for the back button.
    click(QStringLiteral("queueButton"));

    click(QStringLiteral("backButton"));
    waitFor([] { return find(QStringLiteral("PlayPage")) == nullptr; }, 3000);
    waitFor([] { return find(QStringLiteral("MiniPlayer")) != nullptr; }, 3000);
    ok = shot(out + QStringLiteral("/mini-player.png")) && ok;
    return ok ? 0 : 1;
}

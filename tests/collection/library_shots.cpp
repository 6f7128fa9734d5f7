// Screenshots of the playlist screens for the docs, with the real program's
// services against a running tonvela-server: the "Minhas Playlists" tab, a
// playlist's screen in the middle of a drag, an entry's menu, and the
// add-to-playlist screen.
// Run under Xvfb. Usage: tonvela-library-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]
#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "library/PlaylistsModel.h"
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

namespace {

// Set once in main() after the window has loaded. find() and shot() use it unchecked, so neither
// may run earlier.
QQuickWindow *s_window = nullptr;

// Returns the first visible item with this objectName, or nullptr. Rows of a list share a name, so
// the caller gets the first one met; items on hidden pages are skipped because isVisible() also
// depends on the parents.
QQuickItem *find(const QString &name)
{
    for (QQuickItem *i : QuickTree::descendants(s_window->contentItem())) {
        if (i->objectName() == name && i->isVisible())
            return i;
    }
    return nullptr;
}

// Waits first, so that covers and transitions are done, then grabs and saves. The event loop keeps
// running during the wait.
bool shot(const QString &path, int settleMs = 900)
{
    QTest::qWait(settleMs);
    const QImage image = s_window->grabWindow();
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tonvela-library-shots SERVER_URL OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const QString out = args.at(2);
    const QStringList size = args.value(3, QStringLiteral("1100x780")).split(u'x');

    ServiceWindow w(QUrl(args.at(1)));
    if (!w.load([&w](QQmlEngine &e) { ImageCacheFactory::install(e, w.imageCache); }))
        return 1;
    s_window = w.window;
    s_window->resize(size.value(0).toInt(), size.value(1).toInt());
    if (!QTest::qWaitFor([] { return find(QStringLiteral("HomePage")) != nullptr; }, 15000)) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }

    const auto page = QCoro::waitFor(w.api.fetchMedia(QString(), 0));
    // Six songs are the minimum because the loops below use indexes 0 to 5.
    if (!page || page->size() < 6) {
        std::fprintf(stderr, "fetch_media failed\n");
        return 1;
    }
    PlaylistsModel *model = w.registry->get<PlaylistsModel>();
    const QList<Media> songs = *page;
    const QStringList names{QStringLiteral("Culto de domingo"), QStringLiteral("Ensaio do coral"),
                            QStringLiteral("Casamento")};
    // Each creation is awaited before the next starts, so the list read afterwards holds the three
    // playlists.
    for (const QString &name : names)
        (void)QCoro::waitFor(model->createPlaylist(name, QStringLiteral("audio")));
    const QList<Playlists> lists = model->list();
    // The first listed playlist gets songs 0 to 4 and the second songs 3 to 5, so songs 3 and 4
    // are in both; the third gets none.
    for (int i = 0; i < 5; ++i)
        (void)QCoro::waitFor(model->addMediaToPlaylist(songs.at(i), lists.at(0).id));
    for (int i = 3; i < 6; ++i)
        (void)QCoro::waitFor(model->addMediaToPlaylist(songs.at(i), lists.at(1).id));

    // Collects the outcome of all steps. The call stands to the left of && each time, so a later
    // picture is still taken after an earlier one failed.
    bool ok = true;
    // Emits the tab bar's signal with index 2, the playlists tab, instead of clicking at a
    // position that depends on the window size.
    QMetaObject::invokeMethod(find(QStringLiteral("tabBar")), "tapped", Q_ARG(int, 2));
    ok = shownWithin([] { return find(QStringLiteral("playlistRow")) != nullptr; }, 5000, "playlist rows") && ok;
    ok = shot(out + QStringLiteral("/playlists-tab.png"), 1500) && ok;

    w.navigator.push(QStringLiteral("/playlistsmedia"), QVariant::fromValue(lists.at(0)));
    ok = shownWithin([] { return find(QStringLiteral("PlaylistMediaItemTile")) != nullptr; }, 5000, "playlist entries") && ok;
    QTest::qWait(1500);
    // Press the first entry's handle and carry it down a row and a half.
    if (QQuickItem *handle = find(QStringLiteral("dragHandle"))) {
        // Mouse events take window coordinates, so the middle of the handle is mapped from the
        // item to the scene.
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(s_window, Qt::LeftButton, {}, from);
        // Twenty moves from 0 to 190 pixels in steps of 10, each followed by a pause in which the
        // events are handled. One big jump would not look like a drag to the list.
        for (int dy = 0; dy <= 190; dy += 10) {
            QTest::mouseMove(s_window, from + QPoint(0, dy));
            QTest::qWait(15);
        }
        // Taken with the button still held; after the release there is no dragged row left to
        // show.
        ok = shot(out + QStringLiteral("/playlist-screen-drag.png"), 300) && ok;
        QTest::mouseRelease(s_window, Qt::LeftButton, {}, from + QPoint(0, 190));
        QTest::qWait(500);
        // Reads the order back from the model. It is just printed and does not change ok; -1
        // stands for a failed or empty read.
        const auto after = QCoro::waitFor(model->getPlaylistsMedia(lists.at(0).id));
        std::printf("after the drag, first entry %lld (was %lld)\n", after && !after->isEmpty() ? after->first().id : -1LL,
                    songs.at(0).id);
    } else {
        ok = false;
    }
    // The three-dot menu of an entry, open.
    if (QQuickItem *menu = find(QStringLiteral("entryMenu"))) {
        QMetaObject::invokeMethod(menu, "clicked");
        ok = shot(out + QStringLiteral("/media-menu.png"), 800) && ok;
        // Closes the menu, so that it does not take the input or cover the screens that follow.
        QTest::keyClick(s_window, Qt::Key_Escape);
        QTest::qWait(300);
    } else {
        ok = false;
    }
    w.navigator.pop();
    QTest::qWait(600);

    // Song 3 was put in the first two playlists above, so the screen opens for a song that some
    // playlists already hold.
    w.navigator.push(QStringLiteral("/addplaylists"), QVariant::fromValue(songs.at(3)));
    ok = shownWithin([] { return find(QStringLiteral("playlistItemsRow")) != nullptr; }, 5000, "add-to-playlist rows") && ok;
    ok = shot(out + QStringLiteral("/add-to-playlist.png"), 1500) && ok;
    return ok ? 0 : 1;
}

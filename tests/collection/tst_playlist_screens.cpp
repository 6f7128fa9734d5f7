// The playlist screens in the program's window: the tab with its menu and
// dialogs, a new playlist and an item added on the add-to-playlist screen,
// the playlist screen with "Play All" and keyboard reordering, and the home
// feed's library strips following the models.
#include "support/LoopbackServer.h"
#include "catalogue/BrowseJson.h"

#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "api/Media.h"
#include "library/BookmarksModel.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "player/AudioPlayerModel.h"
#include "shell/Preferences.h"
#include "support/FakeAudioOutput.h"
#include "support/ProgramWindow.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <QTest>

namespace {

using QuickTree::click;
using QuickTree::descendants;

// The program window run against a LoopbackServer that answers from fixed data. A test creates
// one, calls load(), waits for HomePage, then drives the screens through find(), findText() and
// clickUntil(), or changes the models directly and watches the screens follow. Members are
// initialised in the order written here, and later ones take values from earlier ones, so the
// order must stay.
struct Window : ProgramWindow
{
    LoopbackServer server;
    // Reads server.base() while being initialised, so `server` has to be declared above it.
    HttpApiClient api{server.base()};
    QTemporaryDir imageCacheDir;
    // Declared after the directory it uses, so on destruction it goes first and the directory is
    // removed last.
    ImageCacheFactory images{imageCacheDir.path()};

    Window()
    {
        // Set before the handler can build an answer and before item() is called, since both go
        // through BrowseJson.
        BrowseJson::setAssetBase(server.base().toString());
        // section(u'/', 2) drops the empty part before the leading slash and the first path
        // segment: "/x/discover" gives "discover". Other endpoints get an empty media list, which
        // is enough for their JSON to parse.
        server.handler = [](const LoopbackServer::Request &r) {
            LoopbackServer::Answer a;
            const QString endpoint = QString::fromLatin1(r.path).section(u'/', 2);
            a.body = endpoint == u"discover" ? QJsonDocument(BrowseJson::discover()).toJson()
                                             : QByteArray("{\"media\": []}");
            // Replaces the JSON body chosen above, so a picture request fails plainly with 404
            // instead of receiving JSON as image data.
            if (r.path.endsWith(".jpg")) {
                a.status = 404;
                a.body = "none";
            }
            return a;
        };
        // Set before start(), because the tests expect HomePage as the first page.
        prefs.setBool(QStringLiteral("user_seen_onboarding_page"), true);
        start(&api, [](QObject *parent) -> AudioOutput * { return new FakeAudioOutput(parent); });
    }
    // Closing has to happen here: this body runs before `images`, `api` and `server` are
    // destroyed, while the base destructor runs after them, when the window could still be using
    // them.
    ~Window() override { close(); }
    // Hides the base load() in order to hand it a callback that installs the image cache on the
    // QML engine.
    bool load()
    {
        return ProgramWindow::load([this](QQmlEngine &e) { ImageCacheFactory::install(e, images); });
    }

    // Searches start from the window's content item rather than from page(), because open menus
    // and dialogs sit in an overlay outside the page.
    QQuickItem *root() const { return window->contentItem(); }
    PlaylistsModel *playlists() const { return registry->get<PlaylistsModel>(); }
    // A visible item of that name anywhere in the window (dialogs and menus included).
    QQuickItem *find(const QString &name) const
    {
        // isVisible() also takes the ancestors into account, so items on a hidden page are passed
        // over. Where several items share a name, as list rows do, the first in tree order is
        // returned; with no match the result is null.
        for (QQuickItem *i : descendants(root())) {
            if (i->objectName() == name && i->isVisible())
                return i;
        }
        return nullptr;
    }
    // The text must match exactly. An item without a "text" property yields an empty string, so
    // searching for an empty text would match unrelated items. A null `under` means the whole
    // window, so passing on the result of a failed find() widens the search instead of failing it.
    QQuickItem *findText(const QString &text, QQuickItem *under = nullptr) const
    {
        for (QQuickItem *i : descendants(under ? under : root())) {
            if (i->isVisible() && i->property("text").toString() == text)
                return i;
        }
        return nullptr;
    }
    bool pressText(const QString &text)
    {
        QQuickItem *i = findText(text);
        while (i && !i->acceptedMouseButtons() && !i->inherits("QQuickAbstractButton"))
            i = i->parentItem();
        if (!i)
            return false;
        click(window, i);
        return true;
    }
    // Clicks `button` until `shows` is there: a click during a transition may not reach it.
    bool clickUntil(const QString &button, const QString &shows)
    {
        // Five rounds of up to 1500 ms, so a failure takes about 7.5 s to report. A button that is
        // absent in one round is not an error: the round still waits, and the next one looks for
        // it again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (QQuickItem *b = find(button))
                click(window, b);
            if (QTest::qWaitFor([&] { return find(shows) != nullptr; }, 1500)) {
                QTest::qWait(400); // the popup finishes opening
                return true;
            }
        }
        return false;
    }
    // Invokes "tapped" on the tab bar by name, without a mouse click, so the page on show must
    // contain an item named tabBar. Index 2 is the playlists tab.
    void selectTab(int index)
    {
        QMetaObject::invokeMethod(QuickTree::find(page(), QStringLiteral("tabBar")), "tapped", Q_ARG(int, index));
    }
};

// Goes through Media::fromJson, so test items are built by the same parser as server answers.
// Title and type are in the opposite order to BrowseJson::media(). The parse result is
// dereferenced directly, so the JSON must be one that fromJson accepts.
Media item(qint64 id, const QString &title, const QString &type = QStringLiteral("audio"))
{
    Media m = *Media::fromJson(BrowseJson::media(id, type, title));
    return m;
}

} // namespace

// Each test builds its own Window and cleanup() deletes the stored files afterwards, so a test
// starts with no playlists or bookmarks and does not depend on the ones before it.
class TestPlaylistScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function, including failed ones. The test's local Window
    // is already destroyed by then, so the files are no longer in use by it.
    void cleanup()
    {
        QFile::remove(Preferences::defaultFilePath());
        // Removes the whole directory that holds the database, including whatever else is stored
        // beside it.
        QDir(QFileInfo(SQLiteDbProvider::defaultFilePath()).absolutePath()).removeRecursively();
    }

    void playlistsTabMenuAndDialogs()
    {
        Window w;
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        // waitFor() runs the event loop until the coroutine has finished, so the playlist exists
        // when at(0) is read on the next line.
        QVERIFY(QCoro::waitFor(w.playlists()->createPlaylist(QStringLiteral("Culto de domingo"), QStringLiteral("audio"))).ok());
        const qint64 id = w.playlists()->list().at(0).id;
        QVERIFY(QCoro::waitFor(w.playlists()->addMediaToPlaylist(item(1, QStringLiteral("Aleluia")), id)).ok());
        QVERIFY(QCoro::waitFor(w.playlists()->addMediaToPlaylist(item(2, QStringLiteral("Hosana")), id)).ok());

        w.selectTab(2);
        QTRY_VERIFY(w.find(QStringLiteral("PlaylistsScreen")));
        QTRY_VERIFY(w.findText(QStringLiteral("Culto de domingo")));
        QVERIFY(w.findText(QStringLiteral("Minhas Playlists"), w.find(QStringLiteral("PlaylistsScreen"))));
        QTRY_VERIFY(w.findText(QStringLiteral("2 item(s)")));
        QVERIFY(w.find(QStringLiteral("backupButton")) && w.find(QStringLiteral("restoreButton")));

        // "Tirar todos os Itens", confirmed: the playlist stays with 0 entries.
        QVERIFY(w.clickUntil(QStringLiteral("playlistMenuButton"), QStringLiteral("clearPlaylistEntry")));
        QVERIFY(w.clickUntil(QStringLiteral("clearPlaylistEntry"), QStringLiteral("clearOk")));
        QVERIFY(w.findText(QStringLiteral("Você esta prestes a excluir todos os itens dessa playlist, deseja continuar?")));
        click(w.window, w.find(QStringLiteral("clearOk")));
        QTRY_VERIFY(w.findText(QStringLiteral("0 item(s)")));
        // count() is the number of playlists, not of items, so clearing the entries leaves it at
        // 1.
        QCOMPARE(w.playlists()->count(), 1);
        // A dialog that is still closing could take the next click meant for the menu button.
        QTRY_VERIFY(!w.find(QStringLiteral("clearOk")));
        QTest::qWait(400); // the dialog's overlay is gone

        // "Deletar Playlist", "Cancelar" first: nothing happens.
        QVERIFY(w.clickUntil(QStringLiteral("playlistMenuButton"), QStringLiteral("deletePlaylistEntry")));
        QVERIFY(w.clickUntil(QStringLiteral("deletePlaylistEntry"), QStringLiteral("deleteCancel")));
        click(w.window, w.find(QStringLiteral("deleteCancel")));
        QTRY_VERIFY(!w.find(QStringLiteral("deleteCancel")));
        QCOMPARE(w.playlists()->count(), 1);
        QTest::qWait(400); // the dialog's overlay is gone
        QVERIFY(w.clickUntil(QStringLiteral("playlistMenuButton"), QStringLiteral("deletePlaylistEntry")));
        QVERIFY(w.clickUntil(QStringLiteral("deletePlaylistEntry"), QStringLiteral("deleteDeviceOnly")));
        click(w.window, w.find(QStringLiteral("deleteDeviceOnly")));
        // The search is limited to this screen because the home feed's strips use the same empty
        // text.
        QTRY_VERIFY(w.findText(QStringLiteral("Nenhum item para exibir"), w.find(QStringLiteral("PlaylistsScreen"))));
        QCOMPARE(w.playlists()->count(), 0);
    }

    // By keyboard alone: Tab reaches a playlist, marked, and Enter opens it.
    void playlistOpensByKeyboard()
    {
        Window w;
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        // Several playlists are needed so that Down has a second row to move to.
        for (const char *title : {"Ensaio", "Culto", "Casamento"})
            QVERIFY(QCoro::waitFor(w.playlists()->createPlaylist(QString::fromLatin1(title), QStringLiteral("audio"))).ok());
        w.selectTab(2);
        QTRY_VERIFY(w.find(QStringLiteral("playlistRow")));
        // Key events and activeFocusItem() depend on the window being active.
        w.window->requestActivate();
        QQuickItem *row = QuickTree::tabTo(w.window, QStringLiteral("playlistRow"), 40);
        QVERIFY2(row, "Tab never reached the playlist");
        QVERIFY(QuickTree::marked(row));
        // The list is two stops, the current row and its menu button: the arrows pick the row.
        QTest::keyClick(w.window, Qt::Key_Down);
        // Down moves the focus to another row item, so the pointer is fetched again; the index
        // goes from 0 to 1.
        row = w.window->activeFocusItem();
        QCOMPARE(row->property("index").toInt(), 1);
        QTest::keyClick(w.window, Qt::Key_Tab);
        QCOMPARE(w.window->activeFocusItem()->objectName(), u"playlistMenuButton");
        // Checks that the button belongs to row 1, not to the row where Tab first arrived.
        QVERIFY(row->isAncestorOf(w.window->activeFocusItem()));
        QTest::keyClick(w.window, Qt::Key_Tab);
        // One more Tab leaves the list altogether instead of stepping into the next row.
        QVERIFY(!w.find(QStringLiteral("playlistsList"))->isAncestorOf(w.window->activeFocusItem()));
        // Two steps back: the first returns to the menu button, the second to the row. Qt reports
        // Shift+Tab as Key_Backtab with the Shift modifier.
        QTest::keyClick(w.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(w.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.window->activeFocusItem(), row);
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_COMPARE(w.pageName(), QStringLiteral("PlaylistMediaScreen"));
        // The title is read from the model at index 1, so the test does not assume in which order
        // the playlists are listed.
        QTRY_VERIFY(w.findText(w.playlists()->list().at(1).title + QStringLiteral(" Playlist")));
    }

    // A new playlist and the item added to it on the add-to-playlist screen,
    // then the playlist's screen, where "Play All" starts the player.
    void addThenPlayAll()
    {
        Window w;
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        const Media song = item(7, QStringLiteral("Grande é o Senhor"));
        w.navigator.push(QStringLiteral("/addplaylists"), QVariant::fromValue(song));
        QTRY_COMPARE(w.pageName(), QStringLiteral("AddPlaylistScreen"));
        // Waits for the page transition to end, since clicks during it may be lost.
        QTRY_VERIFY(w.settled());
        QVERIFY(w.findText(QStringLiteral("Add a playlist")));
        QVERIFY(w.findText(QStringLiteral("Nenhum item para exibir"), w.page()));

        click(w.window, w.find(QStringLiteral("newPlaylistRow")));
        QTRY_VERIFY(w.find(QStringLiteral("newPlaylistField")));
        // Empty: "Ok" leaves the dialog open.
        click(w.window, w.find(QStringLiteral("newPlaylistOk")));
        // A fixed wait, because a polling check would pass at once while the dialog is still there
        // and would miss it closing a moment later.
        QTest::qWait(100);
        QVERIFY(w.find(QStringLiteral("newPlaylistField")));
        // The typed keys go to whichever item has the focus, so the field must have it first.
        QTRY_VERIFY(w.find(QStringLiteral("newPlaylistField"))->hasActiveFocus());
        for (const char c : QByteArray("Ensaio"))
            QTest::keyClick(w.window, c);
        click(w.window, w.find(QStringLiteral("newPlaylistOk")));
        QTRY_VERIFY(!w.find(QStringLiteral("newPlaylistField")));
        QTRY_VERIFY(w.find(QStringLiteral("playlistItemsRow")));
        QCOMPARE(w.playlists()->list().at(0).title, QStringLiteral("Ensaio"));
        // The new playlist does not hold the song yet, so its box starts unchecked.
        QVERIFY(!w.find(QStringLiteral("playlistCheck"))->property("checked").toBool());

        // Clicking the row adds the song and also leaves the screen, which brings HomePage back.
        click(w.window, w.find(QStringLiteral("playlistItemsRow")));
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        const qint64 id = w.playlists()->list().at(0).id;
        // The macro evaluates the whole expression again on each try, so the count is queried
        // afresh until the song has been stored.
        QTRY_COMPARE(*QCoro::waitFor(w.playlists()->getPlaylistMediaCount(id)), 1);

        w.navigator.push(QStringLiteral("/playlistsmedia"), QVariant::fromValue(w.playlists()->list().at(0)));
        QTRY_COMPARE(w.pageName(), QStringLiteral("PlaylistMediaScreen"));
        QTRY_VERIFY(w.findText(QStringLiteral("Grande é o Senhor"), w.page()));
        QVERIFY(w.findText(QStringLiteral("Ensaio Playlist")));
        QVERIFY(w.findText(QStringLiteral("1 items"), w.page()));
        QTRY_VERIFY(w.settled());
        click(w.window, w.find(QStringLiteral("playAllButton")));
        QTRY_COMPARE(w.pageName(), QStringLiteral("PlayPage"));
        QCOMPARE(w.registry->get<AudioPlayerModel>()->currentMediaId(), 7);
    }

    // Ctrl+Down on the focused first entry moves it one place and stores it.
    void keyboardReorder()
    {
        Window w;
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        QVERIFY(QCoro::waitFor(w.playlists()->createPlaylist(QStringLiteral("Culto"), QStringLiteral("audio"))).ok());
        // A copy, so it stays usable while the additions below change the model.
        const Playlists p = w.playlists()->list().at(0);
        // Stored in the order 1, 2, 3; after one Ctrl+Down on the first entry the expected order
        // is 2, 1, 3.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(QCoro::waitFor(w.playlists()->addMediaToPlaylist(item(i, QStringLiteral("Faixa %1").arg(i)), p.id)).ok());
        w.navigator.push(QStringLiteral("/playlistsmedia"), QVariant::fromValue(p));
        QTRY_COMPARE(w.pageName(), QStringLiteral("PlaylistMediaScreen"));
        QTRY_VERIFY(w.find(QStringLiteral("PlaylistMediaItemTile")));
        QTRY_VERIFY(w.settled());
        QQuickItem *first = w.find(QStringLiteral("PlaylistMediaItemTile"));
        first->forceActiveFocus();
        QTest::keyClick(w.window, Qt::Key_Down, Qt::ControlModifier);
        // Reads the order back through the model instead of from the tiles, and polls because
        // saving may finish after the key press returns. Once entry 1 is in second place, the
        // first place can be compared without waiting.
        QTRY_COMPARE((*QCoro::waitFor(w.playlists()->getPlaylistsMedia(p.id))).at(1).id, 1);
        QCOMPARE((*QCoro::waitFor(w.playlists()->getPlaylistsMedia(p.id))).at(0).id, 2);
    }

    // Strips 4 and 5 follow the models without the feed being loaded again.
    void homeStripsFollowTheLibrary()
    {
        Window w;
        QVERIFY(w.load());
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));
        QTRY_VERIFY(w.find(QStringLiteral("favouritesStrip")));
        // Both strip pointers are kept for the rest of the test, so the strips have to update in
        // place while the library changes.
        QQuickItem *favourites = w.find(QStringLiteral("favouritesStrip"));
        QQuickItem *playlistsStrip = w.find(QStringLiteral("playlistsStrip"));
        QVERIFY(w.findText(QStringLiteral("Nenhum item para exibir"), favourites));

        BookmarksModel *marks = w.registry->get<BookmarksModel>();
        // Twelve bookmarks, ids 101 to 112, are more than the strip displays: the card count
        // checked below stops at 10.
        for (int i = 1; i <= 12; ++i)
            QVERIFY(QCoro::waitFor(marks->bookmarkMedia(item(100 + i, QStringLiteral("Favorita %1").arg(i)))).ok());
        QTRY_VERIFY(w.findText(QStringLiteral("Favorita 1"), favourites));
        QVERIFY(!w.findText(QStringLiteral("Nenhum item para exibir"), favourites));
        QCOMPARE(QuickTree::find(favourites, QStringLiteral("stripCards"))->property("count").toInt(), 10);
        // The items are rebuilt with an empty title, so removal has to work from the id alone.
        for (int i = 1; i <= 12; ++i)
            QVERIFY(QCoro::waitFor(marks->unBookmarkMedia(item(100 + i, QString()))).ok());
        QTRY_VERIFY(w.findText(QStringLiteral("Nenhum item para exibir"), favourites));

        QVERIFY(QCoro::waitFor(w.playlists()->createPlaylist(QStringLiteral("Para o culto"), QStringLiteral("audio"))).ok());
        QTRY_VERIFY(w.findText(QStringLiteral("Para o culto"), playlistsStrip));
        // Counts the feed requests the server received. A total of 1 is the initial load, which
        // shows that the strips changed through the models and not through a reload.
        int discover = 0;
        for (const auto &r : w.server.requests)
            discover += r.path.endsWith("/discover") ? 1 : 0;
        QCOMPARE(discover, 1);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestPlaylistScreens)
#include "tst_playlist_screens.moc"

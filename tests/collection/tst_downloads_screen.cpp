// The downloads screen in the program's window: a download shows its
// progress, pauses and resumes from its tile, and once finished plays from the
// disk with the service gone. The file is one of the service's own tracks.
#include "library/DownloadFixtures.h"
#include "api/Media.h"
#include "library/Downloads.h"
#include "library/DownloadsModel.h"
#include "player/AudioPlayerModel.h"
#include "shell/ModelRegistry.h"
#include "shell/Preferences.h"
#include "shell/RouteArguments.h"
#include "support/FakeApiClient.h"
#include "support/LoopbackServer.h"
#include "support/ProgramWindow.h"

#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

// The api member is destroyed before the ProgramWindow base, so the destructor calls close()
// first, while the client the program was started with still exists.
struct Window : ProgramWindow
{
    FakeApiClient api;

    Window()
    {
        // Set before start(), since the tests expect HomePage, not the onboarding, as the first
        // page.
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        api.setAnswer(QStringLiteral("getmediatotallikesandcomments"),
                      {{QStringLiteral("total_comments"), 0}, {QStringLiteral("total_likes"), 0},
                       {QStringLiteral("isLiked"), false}});
        api.setAnswer(QStringLiteral("discover"), {});
        api.setRawAnswer(QStringLiteral("update_media_total_views"), "ok", "text/html");
        start(&api); // the program's own audio output
    }
    ~Window() override { close(); }

    // Gives the first match in tree order, or null. isVisible() also takes the ancestors into
    // account, so an item inside a hidden parent is not found. `under` narrows the search to one
    // tile; a null `under` searches the whole window.
    QQuickItem *find(const QString &name, QQuickItem *under = nullptr) const
    {
        for (QQuickItem *i : QuickTree::descendants(under ? under : window->contentItem())) {
            if (i->objectName() == name && i->isVisible())
                return i;
        }
        return nullptr;
    }
    // Unlike find(), this also counts hidden tiles, so a tile the filter has hidden would still be
    // in the list.
    QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *i : QuickTree::descendants(window->contentItem())) {
            if (i->objectName() == u"DownloadTile")
                out << i;
        }
        return out;
    }
    QString accessibleName(QQuickItem *item) const
    {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        return a ? a->text(QAccessible::Name) : QString();
    }
};

// Takes whichever mp3 the directory walk meets first, at any depth; the order is not fixed, so the
// test must not rely on a particular track. The result is empty when there is none, which the
// caller turns into a failure with a message.
QString seededTrack()
{
    QDirIterator it(qEnvironmentVariable("TONVELA_SERVER_DATA") + QStringLiteral("/media/audio"),
                    {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

class TestDownloadsScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void progressThenPlaysWithTheServiceStopped()
    {
        const QString track = seededTrack();
        QVERIFY2(!track.isEmpty(), "no seeded track (TONVELA_SERVER_DATA)");
        QFile source(track);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();

        // Held by pointer so that the test can take the service away half-way through by resetting
        // it.
        auto server = std::make_unique<LoopbackServer>();
        // First the answer stops half-way (the download is seen running); after
        // a pause, the rest comes as a byte range.
        server->handler = [&](const LoopbackServer::Request &req) {
            LoopbackServer::Answer a;
            a.contentType = "audio/mpeg";
            a.body = bytes;
            a.extraHeaders = "Accept-Ranges: bytes\r\n";
            const QByteArray range = req.headers.value("range");
            // For "bytes=5000-" the dash is at index 10, so mid(6, 4) yields 5000 and the body
            // starts at that byte. With a track of 12000 bytes the answer then carries
            // "Content-Range: bytes 5000-11999/12000".
            if (range.startsWith("bytes=")) {
                const int from = range.mid(6, range.indexOf('-') - 6).toInt();
                a.status = 206;
                a.body = bytes.mid(from);
                a.extraHeaders += "Content-Range: bytes " + QByteArray::number(from) + '-' +
                                  QByteArray::number(bytes.size() - 1) + '/' + QByteArray::number(bytes.size()) +
                                  "\r\n";
            } else {
                // A request without a range is the first one. It stalls, which keeps the download
                // running long enough to check the tile and to pause it.
                a.mode = LoopbackServer::Answer::Mode::Stall;
            }
            return a;
        };

        Window w;
        QVERIFY(w.load());
        w.window->resize(900, 760);
        QTRY_COMPARE(w.pageName(), QStringLiteral("HomePage"));

        // The main window's cloud action opens the list without starting anything.
        QQuickItem *home = w.page();
        QQuickItem *downloadsAction = nullptr;
        // The action is looked up by its accessible name. The loop has no break, so the last
        // visible match is the one clicked.
        for (QQuickItem *i : QuickTree::descendants(home)) {
            if (i->isVisible() && w.accessibleName(i) == u"Downloads")
                downloadsAction = i;
        }
        QVERIFY(downloadsAction);
        QuickTree::click(w.window, downloadsAction);
        QTRY_COMPARE(w.pageName(), QStringLiteral("Downloader"));
        QTRY_VERIFY(w.settled());
        QVERIFY(w.find(QStringLiteral("emptyDownloads")));
        // Back to a settled HomePage, so that the push further down opens a new Downloader page,
        // this time with an item.
        w.navigator.pop();
        QTRY_VERIFY(w.pageName() == u"HomePage" && w.settled());

        Media m;
        m.id = 31;
        m.title = QStringLiteral("Aleluia Ao Vivo");
        m.category = QStringLiteral("Gospel");
        m.mediaType = QStringLiteral("audio");
        // In milliseconds: 185000 is 185 seconds, or 3 minutes 5, which the tile must show as
        // 00:03:05.
        m.duration = 185000;
        m.http = true;
        m.streamUrl = server->base().toString() + QStringLiteral("/media/audio/31/k0.mp3");
        ScreenArguements args;
        // The item in the arguments is what makes this visit start a download; the visit through
        // the cloud action had none and showed the empty list.
        args.item = QVariant::fromValue(Downloads::mapCurrentDownloadMedia(m, m.streamUrl, {}, {}));
        w.navigator.push(QStringLiteral("/downloader"), QVariant::fromValue(args));
        QTRY_VERIFY(w.pageName() == u"Downloader" && w.settled());

        // Running: the progress bar stands at half, with pause and delete.
        QTRY_COMPARE(w.tiles().size(), 1);
        QQuickItem *tile = w.tiles().first();
        // The bar is looked up again on every retry. While it is missing the value is -1, so the
        // wait goes on instead of reading a property from null.
        QTRY_COMPARE(w.find(QStringLiteral("downloadProgress"), tile) ? w.find(QStringLiteral("downloadProgress"), tile)->property("value").toInt() : -1, 50);
        QVERIFY(w.find(QStringLiteral("deleteButton"), tile));
        QVERIFY(!w.find(QStringLiteral("downloadMenu"), tile));
        // This pointer is used again after the pause: the same button is expected to stay and only
        // change its name from "Pausar" to "Continuar".
        QQuickItem *pauseResume = w.find(QStringLiteral("pauseResumeButton"), tile);
        QVERIFY(pauseResume);
        QCOMPARE(w.accessibleName(pauseResume), QStringLiteral("Pausar"));
        QCOMPARE(w.find(QStringLiteral("tileTitle"), tile)->property("text").toString(), m.title);
        QCOMPARE(w.find(QStringLiteral("tileType"), tile)->property("text").toString(), QStringLiteral("Audio"));
        QCOMPARE(w.find(QStringLiteral("tileDuration"), tile)->property("text").toString(), QStringLiteral("00:03:05"));

        // Tapping a running entry plays nothing.
        QuickTree::click(w.window, w.find(QStringLiteral("tileTitle"), tile));
        // That nothing happens cannot be polled for, so a short fixed wait gives a wrong page
        // change time to show up.
        QTest::qWait(100);
        QCOMPARE(w.pageName(), QStringLiteral("Downloader"));

        // The new name is awaited between the two clicks, so the second one is a resume and not
        // another click on a download still running.
        QuickTree::click(w.window, pauseResume);
        QTRY_COMPARE(w.accessibleName(pauseResume), QStringLiteral("Continuar"));
        QuickTree::click(w.window, pauseResume);
        QTRY_VERIFY(!w.find(QStringLiteral("progressRow"), tile));
        QTRY_VERIFY(w.find(QStringLiteral("downloadMenu"), tile));
        // One stalled request and one for the rest: the resume must not start over. The range
        // begins at the integer half, so a track of 10001 bytes is continued with "bytes=5000-".
        // These checks have to come before the server is reset.
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(server->requests.at(1).headers.value("range"), "bytes=" + QByteArray::number(bytes.size() / 2) + '-');

        const QString file =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tonvela/31.mp3");
        QFile done(file);
        QVERIFY(done.open(QIODevice::ReadOnly));
        // Comparing the whole content shows that the two halves were joined without a lost or
        // repeated byte.
        QCOMPARE(done.readAll(), bytes);

        // The filter hides what does not match, and shows it again.
        QQuickItem *field = w.find(QStringLiteral("filterField"));
        QVERIFY(field);
        // The text is set directly, without key presses. The tile is hidden, not destroyed, so the
        // pointer stays good for the second check. "ALELUIA" finds "Aleluia Ao Vivo", so case must
        // not matter.
        field->setProperty("text", QStringLiteral("xyz"));
        QTRY_VERIFY(!tile->isVisible());
        field->setProperty("text", QStringLiteral("ALELUIA"));
        QTRY_VERIFY(tile->isVisible());

        // No service any more: the file plays from the disk.
        server.reset();
        QuickTree::click(w.window, tile);
        QTRY_VERIFY(w.pageName() == u"PlayPage" && w.settled());
        AudioPlayerModel *player = w.registry->get<AudioPlayerModel>();
        QCOMPARE(player->currentMedia()->id, 31);
        // The item was pushed with http set to true; false here means that the player got the
        // entry of the finished download, not the streamed one.
        QVERIFY(!player->currentMedia()->http);
        // Real audio output and decoding can take longer to start than the default wait of
        // QTRY_VERIFY, hence the long limits.
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player->durationSeconds() > 0, 20000);
        QVERIFY(!player->property("pitchChips").toList().size()); // a download plays in its stored key
    }
};

QTEST_MAIN(TestDownloadsScreen)
#include "tst_downloads_screen.moc"

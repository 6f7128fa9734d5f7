// The state behind the playlist screens, without a window: the tab's
// deletions and backup bar, the add-to-playlist rows, one playlist's
// entries (reorder, events, "Play All") and the per-row summaries.
#include "api/Media.h"
#include "collection/AddPlaylistScreenState.h"
#include "collection/PlaylistEntriesModel.h"
#include "collection/PlaylistMediaScreenState.h"
#include "collection/PlaylistSummary.h"
#include "collection/PlaylistsScreenState.h"
#include "library/LibraryEvents.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "player/AudioPlayerModel.h"
#include "shell/EventBus.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// Blocks the calling thread until the future has finished, then returns a copy of its result. No
// event loop runs in the meantime, so the work has to be completed by another thread; a future
// that needed this thread's events would never finish here.
template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

// Derives the cover and stream addresses from the id, so item(2, "B") gets covers/2.jpg. Entries
// with different ids thus have different covers, and a test can tell from a cover alone which
// entry a screen took it from.
Media item(qint64 id, const QString &title, const QString &type = QStringLiteral("audio"))
{
    Media m;
    m.id = id;
    m.title = title;
    m.mediaType = type;
    m.coverPhoto = QStringLiteral("http://127.0.0.1:9/covers/%1.jpg").arg(id);
    m.streamUrl = QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(id);
    m.http = true;
    return m;
}

// Reads the order from the model in memory. Its counterpart is Fixture::stored(), which reads the
// database; a reorder is complete when both give the same list.
QStringList titles(const PlaylistEntriesModel &entries)
{
    QStringList out;
    for (const Media &m : entries.items())
        out << m.title;
    return out;
}

void check(const Result<Done> &r)
{
    if (!r)
        QTest::qFail(qPrintable(r.error().message), __FILE__, __LINE__);
}

// Brings up the services for one test. A screen state is given a plain pointer to the registry, so
// tests declare the state after the fixture and it is destroyed first.
struct Fixture
{
    FakeApiClient api;
    // Receives the address of api, so api has to be declared above it: members are built in
    // declaration order and destroyed in reverse, which keeps the client alive for as long as the
    // registry.
    TestRegistry f{{.api = &api}};
    PlaylistsModel *model = f.registry().get<PlaylistsModel>();

    // Creates the playlist and then adds the entries one at a time, waiting for each write, so
    // that the stored order is the order of the list. The playlist's own kind is "audio" whatever
    // the entries are, which lets a test mix kinds in it.
    Playlists playlist(const QString &title, const QList<Media> &entries)
    {
        check(QCoro::waitFor(model->createPlaylist(title, QStringLiteral("audio"))));
        // Creating does not hand back the new id here, so it is taken from the end of the model's
        // list. It is a copy, and stays usable after a test deletes the playlist.
        const Playlists p = model->list().last();
        for (const Media &m : entries)
            check(QCoro::waitFor(model->addMediaToPlaylist(m, p.id)));
        return p;
    }
    // Asks the database provider directly, past the models and screen states, so a comparison sees
    // what was really written and not what a screen believes.
    QStringList stored(qint64 id)
    {
        QStringList out;
        // Held: a range-for over *await(...) would read a destroyed result.
        const Result<QList<Media>> rows = await(f.db().getAllPlaylistsMedia(id));
        for (const Media &m : *rows)
            out << m.title;
        return out;
    }
};

// Index and id differ by one: abcd[0] has id 1. One-letter titles let an expected order be written
// as a short word such as "BCDA".
const QList<Media> abcd{item(1, QStringLiteral("A")), item(2, QStringLiteral("B")), item(3, QStringLiteral("C")),
                        item(4, QStringLiteral("D"))};

} // namespace

// Each test function builds its own Fixture, and Qt Test calls cleanup() after every function and
// every data row. By then the local fixture is gone, so the database folder can be removed and the
// next row starts without playlists.
class TestPlaylistStates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The whole folder: the file and its write-ahead log go together.
    void cleanup() { QDir(QFileInfo(SQLiteDbProvider::defaultFilePath()).absolutePath()).removeRecursively(); }

    // Positions are counted before the move; moving down lands one before.
    void dropPositions_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        // The target counts gaps with the moved row still in place, so four rows have targets 0 to
        // 4. Taking A out leaves BCD, and target 4 becomes index 4 - 1 = 3, behind D. In the next
        // row target 3 becomes index 2, giving BCAD.
        QTest::newRow("first to the end") << 0 << 4 << QStringLiteral("BCDA");
        QTest::newRow("first before the last") << 0 << 3 << QStringLiteral("BCAD");
        // Moving up needs no correction, because the rows above the target are not shifted by
        // taking D out: target 0 is index 0.
        QTest::newRow("last to the top") << 3 << 0 << QStringLiteral("DABC");
        QTest::newRow("onto itself") << 1 << 1 << QStringLiteral("ABCD");
    }
    void dropPositions()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        Fixture x;
        const Playlists p = x.playlist(QStringLiteral("Culto"), abcd);
        PlaylistMediaScreenState state(&x.f.registry());
        // Watches the model's signals from before the load, so a move announced with wrong row
        // numbers fails the test even when the final order is right.
        QAbstractItemModelTester tester(state.entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        state.setPlaylist(p);
        QCoro::waitFor(state.load());
        QSignalSpy stored(&state, &PlaylistMediaScreenState::orderStored);
        state.onReorder(from, to);
        // Splitting on an empty separator yields every character plus an empty string at both
        // ends; skipping empty parts leaves "BCAD" as B, C, A, D.
        const QStringList expected = order.split(QString(), Qt::SkipEmptyParts);
        QCOMPARE(titles(*state.entries()), expected);
        // The rows on screen change at once, but the write finishes later, so the database is read
        // after orderStored. Dropping a row onto itself changes nothing, and no store is awaited
        // for it.
        if (from != to) {
            QTRY_COMPARE(stored.count(), 1);
            QCOMPARE(x.stored(p.id), expected);
        }
    }

    // Ctrl+Up / Ctrl+Down: one place, stored; the ends stay put.
    void keyboardMoves()
    {
        Fixture x;
        const Playlists p = x.playlist(QStringLiteral("Culto"), abcd);
        PlaylistMediaScreenState state(&x.f.registry());
        state.setPlaylist(p);
        QCoro::waitFor(state.load());
        QSignalSpy stored(&state, &PlaylistMediaScreenState::orderStored);
        // The return value is the row's index after the call. The four calls take ABCD to ABDC,
        // leave it, take it to BADC and leave it again, so two of them have something to store.
        QCOMPARE(state.moveUp(3), 2);
        QCOMPARE(state.moveUp(0), 0);
        QCOMPARE(state.moveDown(0), 1);
        QCOMPARE(state.moveDown(3), 3);
        QTRY_COMPARE(stored.count(), 2);
        QCOMPARE(titles(*state.entries()), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("D"),
                                                         QStringLiteral("C")}));
        QCOMPARE(x.stored(p.id), titles(*state.entries()));
    }

    // Drag: the row follows the pointer, the order is stored once at the end.
    void dragStoresOnce()
    {
        Fixture x;
        const Playlists p = x.playlist(QStringLiteral("Culto"), abcd);
        PlaylistMediaScreenState state(&x.f.registry());
        state.setPlaylist(p);
        QCoro::waitFor(state.load());
        QSignalSpy stored(&state, &PlaylistMediaScreenState::orderStored);
        // Each step starts where the previous one left the row: ABCD becomes ABDC, then ADBC, then
        // DABC.
        state.dragMove(3, 2);
        state.dragMove(2, 1);
        state.dragMove(1, 0);
        // Lets the event loop run, so that a store wrongly started by a drag step has time to show
        // up. Without the wait a count of zero would prove little.
        QTest::qWait(50);
        QCOMPARE(stored.count(), 0);
        QCOMPARE(x.stored(p.id).first(), QStringLiteral("A"));
        state.commitOrder();
        QTRY_COMPARE(stored.count(), 1);
        QCOMPARE(x.stored(p.id), (QStringList{QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("B"),
                                              QStringLiteral("C")}));
    }

    // Removals anywhere reload the screen; a finished download only that of its playlist.
    void eventsReload()
    {
        Fixture x;
        const Playlists p = x.playlist(QStringLiteral("Culto"), abcd.mid(0, 2));
        // Held by pointer so that the test can destroy the screen while the fixture still lives,
        // and then look at the subscriptions that remain.
        auto state = std::make_unique<PlaylistMediaScreenState>(&x.f.registry());
        state->setPlaylist(p);
        QCoro::waitFor(state->load());
        QCOMPARE(state->count(), 2);
        QCOMPARE(state->cover(), abcd[0].coverPhoto);
        // Attached after the first load, so the count starts at zero: one for the removal, two
        // after the matching download event.
        QSignalSpy loaded(state.get(), &PlaylistMediaScreenState::loaded);

        QVERIFY(QCoro::waitFor(x.model->deleteMediaFromPlaylist(abcd[0], p.id)).ok());
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(state->count(), 1);
        QCOMPARE(state->cover(), abcd[1].coverPhoto);

        // Added from another screen: no event, no reload.
        QVERIFY(QCoro::waitFor(x.model->addMediaToPlaylist(abcd[2], p.id)).ok());
        // An id other than this playlist's has to be ignored. The wait that follows also covers
        // the addition just made, and the count of 1 rules out a reload from either.
        eventBus().publish(OnPlaylistItemDownloaded{p.id + 1});
        QTest::qWait(50);
        QCOMPARE(loaded.count(), 1);
        // The reload picks up the entry that was added silently before, which is why the count
        // goes from 1 to 2 although the event itself adds nothing.
        eventBus().publish(OnPlaylistItemDownloaded{p.id});
        QTRY_COMPARE(loaded.count(), 2);
        QCOMPARE(state->count(), 2);

        // Emptied: the cover stays.
        QVERIFY(QCoro::waitFor(x.model->deleteMediaFromPlaylist(abcd[1], p.id)).ok());
        QVERIFY(QCoro::waitFor(x.model->deleteMediaFromPlaylist(abcd[2], p.id)).ok());
        QTRY_COMPARE(state->count(), 0);
        QCOMPARE(state->cover(), abcd[1].coverPhoto);

        // The subscriptions end with the screen.
        state.reset();
        // The event bus is reached without the fixture, so a subscription left behind could call
        // into a destroyed screen in a later test.
        QCOMPARE(eventBus().subscriberCount<OnPlaylistMediaDeleted>(), 0);
        QCOMPARE(eventBus().subscriberCount<OnPlaylistItemDownloaded>(), 0);
    }

    // The first entry decides what is queued: A is audio, so the video V is left out and C follows
    // A. The queue is therefore ids 1 and 3, in playlist order, and playback starts at id 1.
    void playAllQueuesTheFirstEntrysKind()
    {
        Fixture x;
        const Playlists p = x.playlist(QStringLiteral("Misto"),
                                       {item(1, QStringLiteral("A")), item(2, QStringLiteral("V"), QStringLiteral("video")),
                                        item(3, QStringLiteral("C"))});
        PlaylistMediaScreenState state(&x.f.registry());
        state.setPlaylist(p);
        QCoro::waitFor(state.load());
        state.playAll();
        QCOMPARE(x.f.navigator.lastRoute(), QStringLiteral("/playerpage"));
        AudioPlayerModel *player = x.f.registry().get<AudioPlayerModel>();
        const QList<Media> &queue = player->playlist();
        QCOMPARE(queue.size(), 2);
        QCOMPARE(queue.at(1).id, 3);
        QCOMPARE(player->currentMediaId(), 1);
    }

    void addScreenToggles_data()
    {
        QTest::addColumn<bool>("inPlaylist");
        QTest::newRow("not in it") << false;
        QTest::newRow("in it twice") << true;
    }
    void addScreenToggles()
    {
        QFETCH(bool, inPlaylist);
        Fixture x;
        const Media m = item(7, QStringLiteral("G"));
        // The item stands on both sides of another entry. Removing has to take out both copies and
        // leave A, which a removal of the first match alone would not do.
        const Playlists p = x.playlist(QStringLiteral("Culto"), inPlaylist ? QList<Media>{m, abcd[0], m} : QList<Media>{});
        AddPlaylistScreenState state(&x.f.registry());
        state.setMedia(QVariant::fromValue(m));
        PlaylistSummary summary(&x.f.registry());
        summary.setMedia(QVariant::fromValue(m));
        summary.setPlaylistId(p.id);
        // The summary loads on its own, so its answer is awaited before it is passed to
        // toggleNow(). That argument chooses the direction: true removes the item, false adds it.
        QTRY_COMPARE(summary.added(), inPlaylist);

        QCoro::waitFor(state.toggleNow(p.id, summary.added()));
        QCOMPARE(x.f.toasts.shown, QStringList{inPlaylist ? QStringLiteral("Item removido da playlist")
                                                          : QStringLiteral("Item Adicionado a playlist.")});
        QCOMPARE(x.f.navigator.calls.last().op, QStringLiteral("pop"));
        QCOMPARE(x.stored(p.id), inPlaylist ? QStringList{QStringLiteral("A")} : QStringList{QStringLiteral("G")});
        // Nothing here tells the summary about the toggle; it has to notice the change by itself.
        QTRY_COMPARE(summary.added(), !inPlaylist);
    }

    // The new playlist takes the item's kind and not the item; an empty title is refused.
    void newPlaylistFromTheAddScreen()
    {
        Fixture x;
        AddPlaylistScreenState state(&x.f.registry());
        state.setMedia(QVariant::fromValue(item(7, QStringLiteral("G"), QStringLiteral("video"))));
        QVERIFY(!state.createPlaylist(QString()));
        // True means that the title was accepted, while the playlist appears in the model later,
        // hence the wait below. The two leading spaces are kept in the stored title.
        QVERIFY(state.createPlaylist(QStringLiteral("  Ensaio")));
        QTRY_COMPARE(x.model->count(), 1);
        QCOMPARE(x.model->list().at(0).title, QStringLiteral("  Ensaio"));
        QCOMPARE(x.model->list().at(0).type, QStringLiteral("video"));
        QCOMPARE(*QCoro::waitFor(x.model->getPlaylistMediaCount(x.model->list().at(0).id)), 0);
    }

    void summaryFollowsChanges()
    {
        Fixture x;
        const Playlists p = x.playlist(QStringLiteral("Culto"), {});
        PlaylistSummary summary(&x.f.registry());
        // The text before a playlist is set differs from the one shown when the count cannot be
        // read, "0 item", so the last check cannot pass on a summary that simply has no entries.
        QCOMPARE(summary.countText(), QStringLiteral("0 item(s)"));
        QSignalSpy loaded(&summary, &PlaylistSummary::loaded);
        summary.setPlaylistId(p.id);
        QTRY_VERIFY(loaded.count() >= 1);
        QVERIFY(summary.thumbnail().isEmpty());
        QVERIFY(QCoro::waitFor(x.model->addMediaToPlaylist(abcd[1], p.id)).ok());
        QVERIFY(QCoro::waitFor(x.model->addMediaToPlaylist(abcd[2], p.id)).ok());
        QTRY_COMPARE(summary.count(), 2);
        QCOMPARE(summary.countText(), QStringLiteral("2 item(s)"));
        QCOMPARE(summary.thumbnail(), abcd[1].coverPhoto);
        // A count that cannot be read.
        QVERIFY(await(x.f.db().execute(QStringLiteral("ALTER TABLE media_playlists RENAME TO gone"))).ok());
        summary.reload();
        QTRY_COMPARE(summary.countText(), QStringLiteral("0 item"));
    }

    void deleteReachesTheBackupOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("alsoBackup");
        QTest::addColumn<int>("sent");
        QTest::newRow("device only, signed in") << true << false << 0;
        QTest::newRow("device and backup, signed out") << false << true << 0;
        QTest::newRow("device and backup, signed in") << true << true << 1;
    }
    void deleteReachesTheBackupOnlyWhenAsked()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, alsoBackup);
        QFETCH(int, sent);
        Fixture x;
        if (signedIn)
            x.f.signIn(QStringLiteral("bia@example.com"));
        const Playlists p = x.playlist(QStringLiteral("Culto"), abcd);
        PlaylistsScreenState state(&x.f.registry());
        // The local deletion is expected in all three rows, signed in or not; the flags affect the
        // request to the server alone.
        QCoro::waitFor(state.deletePlaylistNow(p.id, alsoBackup));
        QCOMPARE(x.model->count(), 0);
        QCOMPARE(*QCoro::waitFor(x.model->getPlaylistMediaCount(p.id)), 0);
        // When no request is expected this comparison passes at once, before a stray one could
        // arrive. The short wait and the second comparison catch that, and also a request sent
        // twice.
        QTRY_COMPARE(x.api.count(QStringLiteral("deletemediabackup")), sent);
        QTest::qWait(30);
        QCOMPARE(x.api.count(QStringLiteral("deletemediabackup")), sent);
        if (sent) {
            const QJsonObject params = x.api.lastParams(QStringLiteral("deletemediabackup"));
            QCOMPARE(params.value(QStringLiteral("type")).toString(), QStringLiteral("playlist"));
            // toInteger() gives 0 for a text, so the type is checked first to pin the id as a JSON
            // number.
            QVERIFY(params.value(QStringLiteral("itmid")).isDouble());
            QCOMPARE(params.value(QStringLiteral("itmid")).toInteger(), p.id);
        }
    }

    // Clearing runs in the background, so the revision signal marks its end. The playlist remains
    // in the list while its entry count drops to zero.
    void clearKeepsThePlaylist()
    {
        Fixture x;
        const Playlists p = x.playlist(QStringLiteral("Culto"), abcd);
        PlaylistsScreenState state(&x.f.registry());
        QSignalSpy revision(x.model, &PlaylistsModel::revisionChanged);
        state.clearPlaylist(p.id);
        QTRY_COMPARE(revision.count(), 1);
        QCOMPARE(x.model->count(), 1);
        QCOMPARE(*QCoro::waitFor(x.model->getPlaylistMediaCount(p.id)), 0);
    }

    // Signed out: the sign-in screen and nothing sent. Signed in: asked first.
    void backupBarNeedsUserAndConfirmation()
    {
        Fixture x;
        // The server is ready to answer from the start, so the absence of calls below comes from
        // the state holding back and not from a missing answer.
        x.api.setAnswer(QStringLiteral("backupmedia"), {{QStringLiteral("status"), QStringLiteral("success")}});
        PlaylistsScreenState state(&x.f.registry());
        QVERIFY(!QCoro::waitFor(state.runBackup()));
        QVERIFY(!QCoro::waitFor(state.runRestore()));
        QCOMPARE(x.f.navigator.lastRoute(), QStringLiteral("/login"));
        QCOMPARE(x.api.calls.size(), 0);

        x.f.signIn(QStringLiteral("bia@example.com"));
        // One refusal is queued and used up by the next backup. The later attempt finds no queued
        // answer, which the fake dialogs treat as a yes.
        x.f.alerts.confirmAnswers.enqueue(false);
        QVERIFY(!QCoro::waitFor(state.runBackup()));
        QCOMPARE(x.f.alerts.calls.last().kind, QStringLiteral("confirm"));
        QCOMPARE(x.f.alerts.calls.last().message, PlaylistsScreenState::backupQuestion());
        QCOMPARE(x.api.calls.size(), 0);

        QVERIFY(QCoro::waitFor(state.runBackup()));
        QCOMPARE(x.api.count(QStringLiteral("backupmedia")), 1);
        QVERIFY(!state.busy());
    }
};

QTEST_MAIN(TestPlaylistStates)
#include "tst_playlist_states.moc"

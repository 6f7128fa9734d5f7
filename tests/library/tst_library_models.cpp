// The playlists and favourites models over a real database and a recording
// server client: what each operation stores, announces and publishes, and
// when a removal reaches the backup; the restore mappings of backup entries.
#include "api/Media.h"
#include "library/BookmarksModel.h"
#include "library/LibraryEvents.h"
#include "library/Playlists.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "shell/EventBus.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the same values for the same id on each call, so a later item(4) stands for the entry
// stored by an earlier one. Each URL carries the id, which lets a test tell from a cover alone
// whose it is. The addresses are loopback, so nothing here depends on a network.
Media item(qint64 id, const QString &type = QStringLiteral("audio"))
{
    Media m;
    m.id = id;
    m.title = QStringLiteral("Faixa %1").arg(id);
    m.mediaType = type;
    m.coverPhoto = QStringLiteral("http://127.0.0.1:9/covers/%1.jpg").arg(id);
    m.streamUrl = QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(id);
    m.http = true;
    return m;
}

// Runs an event loop until the coroutine finishes, so queued calls and signals the task depends on
// are delivered while the test waits. The task is moved because the wait takes it over.
template <typename T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Blocks this thread without running its event loop. It therefore suits database futures, which
// finish elsewhere, and would hang on work that needs an event delivered here.
template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

} // namespace

// Each database test builds its own registry as a local, so that registry is gone before cleanup()
// deletes the folder. Qt Test calls cleanup() after every test function and after every data row,
// which gives the next one an empty database.
class TestLibraryModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The whole folder: the file and its write-ahead log go together.
    void cleanup() { QDir(QFileInfo(SQLiteDbProvider::defaultFilePath()).absolutePath()).removeRecursively(); }

    // Walks one playlist through its life and checks after each step which signals fired, what the
    // counts say and whether an event was published.
    void playlistsFollowEveryChange()
    {
        TestRegistry f;
        PlaylistsModel *model = f.registry().get<PlaylistsModel>();
        // The first load runs asynchronously. Waiting for it before the spies are attached keeps
        // its signals out of the counts below.
        QTRY_COMPARE(model->revision(), 1); // the first load, at creation
        QSignalSpy listChanged(model, &PlaylistsModel::playlistsChanged);
        QSignalSpy countChanged(model, &PlaylistsModel::countChanged);
        QSignalSpy revision(model, &PlaylistsModel::revisionChanged);

        QVERIFY(run(model->createPlaylist(QStringLiteral("Culto"), QStringLiteral("audio"))).ok());
        // The spaces around the title are deliberate input: the model must keep the text exactly
        // as given, which the comparison two lines down checks.
        QVERIFY(run(model->createPlaylist(QStringLiteral(" Ensaio "), QStringLiteral("audio"))).ok());
        QCOMPARE(model->count(), 2);
        QCOMPARE(model->list().at(1).title, QStringLiteral(" Ensaio "));
        QCOMPARE(listChanged.count(), 2);
        QCOMPARE(countChanged.count(), 2);
        const qint64 culto = model->list().at(0).id;

        // An entry changes no playlist record, but the per-playlist views must hear of it.
        revision.clear();
        listChanged.clear();
        QVERIFY(run(model->addMediaToPlaylist(item(4), culto)).ok());
        // A playlist may hold the same item more than once: 4, 4 and 9 make three entries, and
        // each addition raises the revision, the repeated one included.
        QVERIFY(run(model->addMediaToPlaylist(item(4), culto)).ok());
        QVERIFY(run(model->addMediaToPlaylist(item(9), culto)).ok());
        QCOMPARE(revision.count(), 3);
        QCOMPARE(listChanged.count(), 0);
        QCOMPARE(*run(model->getPlaylistMediaCount(culto)), 3);
        QCOMPARE(*run(model->getPlayListFirstMediaThumbnail(culto)), item(4).coverPhoto);

        int deletedEvents = 0;
        // Declared after the counter that the handler captures by reference, so it is destroyed
        // before the counter is.
        QObject context;
        eventBus().subscribe<OnPlaylistMediaDeleted>(&context, [&](const OnPlaylistMediaDeleted &) { ++deletedEvents; });
        QVERIFY(run(model->deleteMediaFromPlaylist(item(4), culto)).ok());
        // Polled, because the event may be delivered only after the removal has returned.
        QTRY_COMPARE(deletedEvents, 1);
        // Removing item 4 takes both of its copies, so of three entries only item 9 is left.
        QCOMPARE(*run(model->getPlaylistMediaCount(culto)), 1);
        QVERIFY(!*run(model->isMediaAddedToPlaylist(item(4), culto)));

        // "Tirar todos os Itens" keeps the playlist, empty.
        QVERIFY(run(model->deletePlaylistsMediaList(culto)).ok());
        QCOMPARE(model->count(), 2);
        QCOMPARE(*run(model->getPlaylistMediaCount(culto)), 0);

        // Gives the playlist an entry again, so the zero count after its deletion shows that the
        // entries went along with the record.
        QVERIFY(run(model->addMediaToPlaylist(item(5), culto)).ok());
        QVERIFY(run(model->deletePlaylists(culto)).ok());
        QCOMPARE(model->count(), 1);
        QCOMPARE(*run(model->getPlaylistMediaCount(culto)), 0);
        QCOMPARE(deletedEvents, 1); // only removing an item publishes
    }

    // Stores 1, 2, 3 and asks for 3, 1, 2. Reading the entries back from the database, not from
    // the call's own arguments, shows that the order was stored.
    void reorderStoresTheGivenOrder()
    {
        TestRegistry f;
        PlaylistsModel *model = f.registry().get<PlaylistsModel>();
        QVERIFY(run(model->createPlaylist(QStringLiteral("Culto"), QStringLiteral("audio"))).ok());
        const qint64 id = model->list().at(0).id;
        for (int i = 1; i <= 3; ++i)
            QVERIFY(run(model->addMediaToPlaylist(item(i), id)).ok());
        // Attached after the three additions, so the single revision counted belongs to the
        // reorder as a whole and not to each entry moved.
        QSignalSpy revision(model, &PlaylistsModel::revisionChanged);
        QVERIFY(run(model->reOrderPlaylist(id, {item(3), item(1), item(2)})).ok());
        QCOMPARE(revision.count(), 1);
        const auto entries = run(model->getPlaylistsMedia(id));
        QVERIFY(entries.ok());
        QCOMPARE(entries->at(0).id, 3);
        QCOMPARE(entries->at(2).id, 2);
    }

    // A failed statement is handed back and the list keeps what it had.
    void databaseFailureKeepsTheList()
    {
        TestRegistry f;
        PlaylistsModel *model = f.registry().get<PlaylistsModel>();
        QVERIFY(run(model->createPlaylist(QStringLiteral("Culto"), QStringLiteral("audio"))).ok());
        // Dropped behind the model's back, through the provider, so that the next insert fails
        // inside the database.
        QVERIFY(await(f.db().execute(QStringLiteral("DROP TABLE playlists"))).ok());
        QVERIFY(!run(model->createPlaylist(QStringLiteral("Outra"), QStringLiteral("audio"))).ok());
        // The table no longer exists, so these values can come only from the list the model holds
        // in memory.
        QCOMPARE(model->count(), 1);
        QCOMPARE(model->list().at(0).title, QStringLiteral("Culto"));
    }

    void unBookmarkReachesTheBackupOnlyWhenSignedIn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in") << true;
    }
    // Runs the same bookmark steps signed out and signed in. The local result must be equal in
    // both rows; only the request to the server differs.
    void unBookmarkReachesTheBackupOnlyWhenSignedIn()
    {
        QFETCH(bool, signedIn);
        // Declared before the registry that receives its address, so it outlives everything that
        // may still call it.
        FakeApiClient api;
        TestRegistry f({.api = &api});
        if (signedIn)
            f.signIn(QStringLiteral("bia@example.com"));
        BookmarksModel *model = f.registry().get<BookmarksModel>();
        QSignalSpy changed(model, &BookmarksModel::bookmarksChanged);
        QVERIFY(run(model->bookmarkMedia(item(8))).ok());
        QVERIFY(run(model->bookmarkMedia(item(3))).ok());
        QCOMPARE(model->count(), 2);
        // Item 3 was bookmarked after item 8 yet comes first, so the list does not follow the
        // order of insertion.
        QCOMPARE(model->list().at(0).id, 3);
        QVERIFY(model->isMediaBookmarked(item(8)));
        // A lower bound only: the spy is attached without waiting for a first load, whose signal
        // would be counted too.
        QVERIFY(changed.count() >= 2);

        QVERIFY(run(model->unBookmarkMedia(item(8))).ok());
        QCOMPARE(model->count(), 1);
        QVERIFY(!model->isMediaBookmarked(item(8)));
        if (signedIn) {
            // Polled, since the removal may return before the request has gone out.
            QTRY_COMPARE(api.count(QStringLiteral("deletemediabackup")), 1);
            const QJsonObject p = api.lastParams(QStringLiteral("deletemediabackup"));
            QCOMPARE(p.value(QStringLiteral("email")).toString(), QStringLiteral("bia@example.com"));
            QCOMPARE(p.value(QStringLiteral("type")).toString(), QStringLiteral("bookmarks"));
            // The id must travel as a JSON number, which Qt reports as a double; the text "8"
            // would fail here.
            QVERIFY(p.value(QStringLiteral("itmid")).isDouble());
            QCOMPARE(p.value(QStringLiteral("itmid")).toInteger(), 8);
        } else {
            // The absence of a call cannot be polled for, so the event loop runs for 50 ms to let
            // a stray request show up before the count is read.
            QTest::qWait(50);
            QCOMPARE(api.count(QStringLiteral("deletemediabackup")), 0);
        }
    }

    // A backed-up entry played from the server comes back with the catalogue's
    // current keys; a downloaded one with the backed-up key only.
    void backupEntryMapping_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("catalogueKeys");
        // The braces are left out so that each row can append its own itmhttp and close the
        // object. Current and backed-up values differ on purpose (s.mp3 against d-2.mp3,
        // "[00:01.00]la" against "L"), which lets the checks tell which set was used.
        const QByteArray base = "\"id\": 7, \"category\": \"Louvor\", \"title\": \"T\", \"cover_photo\": \"c\","
                                "\"type\": \"audio\", \"video_type\": \"\", \"description\": \"\","
                                "\"download_url\": \"http://h/d.mp3\", \"can_preview\": 0, \"can_download\": 0,"
                                "\"is_free\": 1, \"user_liked\": \"false\", \"duration\": 1000,"
                                "\"comments_count\": 0, \"likes_count\": 2, \"preview_duration\": 0,"
                                "\"views_count\": 5, \"stream\": \"http://h/s.mp3\", \"source7\": \"http://h/-4.mp3\","
                                "\"lyricsnochords\": \"[00:01.00]la\", \"chord\": \"[00:01.00]G\", \"chord1\": \"x\","
                                "\"playlistid\": 3, \"itmlink\": \"http://h/d-2.mp3\", \"itmlyrics\": \"L\","
                                "\"itmchord\": \"C\"";
        QTest::newRow("from the server") << "{" + base + ", \"itmhttp\": 0}" << true << true;
        QTest::newRow("downloaded") << "{" + base + ", \"itmhttp\": 1}" << true << false;
        QTest::newRow("downloaded, number as text") << "{" + base + ", \"itmhttp\": \"1\"}" << true << false;
        // For refused rows the last column has no meaning, because the test returns before reading
        // it.
        QTest::newRow("no itmhttp") << "{" + base + "}" << false << false;
        QTest::newRow("itmhttp not a number") << "{" + base + ", \"itmhttp\": \"sim\"}" << false << false;
        // The base already holds id 7. The later duplicate key replaces it when parsed, so the id
        // is the one bad value in this row.
        QTest::newRow("id as words") << "{" + base + ", \"itmhttp\": 1, \"id\": \"sete\"}" << false << false;
    }
    void backupEntryMapping()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(bool, catalogueKeys);
        const Result<Media> m = Media::fromBackupJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(m.ok(), ok);
        // A refused entry carries no value, so the fields below may be read only after this
        // return.
        if (!ok)
            return;
        QCOMPARE(m->id, 7);
        QCOMPARE(m->playlistId, 3);
        // Holds for both kinds: even an entry backed up as downloaded comes back as one to be
        // played from the server.
        QVERIFY(m->http);
        if (catalogueKeys) {
            QCOMPARE(m->streamUrl, QStringLiteral("http://h/s.mp3"));
            QCOMPARE(m->stream_url_minus_four, QStringLiteral("http://h/-4.mp3"));
            QCOMPARE(m->lyrics, QStringLiteral("[00:01.00]la"));
        } else {
            QCOMPARE(m->streamUrl, QStringLiteral("http://h/d-2.mp3"));
            QCOMPARE(m->lyrics, QStringLiteral("L"));
            QCOMPARE(m->chord, QStringLiteral("C"));
            // The source7 key in the input must not leak into this field. The text has to be empty
            // but not null, a difference QString keeps and a database column would show as NULL.
            QVERIFY(m->stream_url_minus_four.isEmpty() && !m->stream_url_minus_four.isNull());
            QVERIFY(m->chord_minus_four.isEmpty());
            QCOMPARE(m->downloadUrl, QStringLiteral("http://h/d.mp3"));
            QCOMPARE(m->likesCount, 2);
            // The input says can_download 0, and flags are reversed in this format, so 0 reads as
            // true.
            QVERIFY(m->canDownload);
        }
    }

    // An id may be a number or a text holding one, and a null name is accepted; a missing id, an
    // id in words or a numeric name refuses the whole record.
    void playlistFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("number") << QByteArray("{\"playlistid\": 4, \"name\": \"A\", \"type\": \"audio\"}") << true;
        QTest::newRow("number as text") << QByteArray("{\"playlistid\": \"4\", \"name\": \"A\", \"type\": \"audio\"}") << true;
        QTest::newRow("null name") << QByteArray("{\"playlistid\": 4, \"name\": null, \"type\": \"audio\"}") << true;
        QTest::newRow("no id") << QByteArray("{\"name\": \"A\", \"type\": \"audio\"}") << false;
        QTest::newRow("id as words") << QByteArray("{\"playlistid\": \"quatro\", \"name\": \"A\"}") << false;
        QTest::newRow("name a number") << QByteArray("{\"playlistid\": 4, \"name\": 12}") << false;
    }
    void playlistFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const Result<Playlists> p = Playlists::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(p.ok(), ok);
        if (ok)
            QCOMPARE(p->id, 4);
    }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included below the class.
QTEST_MAIN(TestLibraryModels)
#include "tst_library_models.moc"

// DownloadsModel over a real database and downloader, with files served by a
// scripted loopback server and the screen ports faked.
#include "api/Media.h"
#include "collection/DownloaderState.h"
#include "library/DownloadsModel.h"
#include "library/LibraryEvents.h"
#include "library/MediaRows.h"
#include "library/SQLiteDbProvider.h"
#include "player/AudioPlayerModel.h"
#include "shell/EventBus.h"
#include "shell/RouteArguments.h"
#include "support/FakeApiClient.h"
#include "support/LoopbackServer.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// Blocks the thread without running its event loop, so it suits the database futures, which are
// completed elsewhere. Anything that needs this thread to go on, such as the model's coroutines,
// goes through QCoro::waitFor instead.
template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

// The folder the model is expected to use, worked out here independently, so that a change of
// place in the model makes the file checks fail.
QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tonvela");
}

// A missing or unreadable file gives an empty array, so a comparison with the expected bytes fails
// for it as well.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// http is true because the address is remote; the tests watch it turn false once the item plays
// from a local file.
Media item(qint64 id, const QString &address, const QString &type = QStringLiteral("audio"))
{
    Media m;
    m.id = id;
    m.title = QStringLiteral("Item %1").arg(id);
    m.category = QStringLiteral("Gospel");
    m.mediaType = type;
    m.streamUrl = address;
    m.http = true;
    m.duration = 1000;
    return m;
}

// Lyrics and chord carry the id, L12 and C12 for item 12, so a test can tell whose texts ended up
// in a row.
Downloads entry(qint64 id, const QString &address, std::optional<qint64> playlistId = std::nullopt)
{
    return Downloads::mapCurrentDownloadMedia(item(id, address), address, QStringLiteral("L%1").arg(id),
                                              QStringLiteral("C%1").arg(id), playlistId);
}

// A finished row (and its file, when `content` is given), as an earlier run left it.
void storeFinished(SQLiteDbProvider &db, qint64 id, qint64 timeStamp, const QByteArray &content = {})
{
    // The entry starts with a remote address, which then moves to downloadUrl while streamUrl
    // takes the bare file name. Item 12 ends up with streamUrl "12.mp3", the form a completed
    // download has.
    Downloads d = entry(id, QStringLiteral("http://127.0.0.1:1/old/%1.mp3").arg(id));
    d.downloadUrl = d.streamUrl;
    d.streamUrl = QStringLiteral("%1.mp3").arg(id);
    // Set by hand because the list is sorted by it.
    d.timeStamp = timeStamp;
    QVERIFY(await(db.addNewDownloadItem(d)).ok());
    // isNull(), not isEmpty(): the default argument is null and means a row without a file, while
    // an empty but non-null array would still create one.
    if (!content.isNull()) {
        QDir().mkpath(folder());
        QFile f(folder() + u'/' + d.streamUrl);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
}

// Keeps the order of the model, so comparing with a list of ids checks sorting and duplicates
// together.
QList<qint64> ids(const DownloadsModel &model)
{
    QList<qint64> out;
    for (const Downloads &d : model.downloads())
        out << d.id;
    return out;
}

} // namespace

// Each test gets an empty folder, no database file and a fresh server from init(), and only then
// creates its TestRegistry. That order matters: the old database has to be gone before a registry
// opens it. Delays in the server's answer hold a download in its running state while a test looks
// at it.
class TestDownloadsModel : public QObject
{
    Q_OBJECT

    LoopbackServer *m_server = nullptr;
    // What the server sends and the finished file must equal: 150,003 bytes, whose differing last
    // three show that the tail arrived too.
    QByteArray m_body;

    // Usable from init() to cleanup(), while m_server exists.
    QString address(const QString &path) const { return m_server->base().toString() + path; }

private Q_SLOTS:
    void init()
    {
        QDir(folder()).removeRecursively();
        QFile::remove(folder()); // a test may leave a file in its place
        QFile::remove(SQLiteDbProvider::defaultFilePath());
        // SQLite keeps recent writes in these two companion files. If they stayed behind, data of
        // the previous test could mix with the new database.
        QFile::remove(SQLiteDbProvider::defaultFilePath() + QStringLiteral("-wal"));
        QFile::remove(SQLiteDbProvider::defaultFilePath() + QStringLiteral("-shm"));
        m_body = QByteArray(150000, 'x') + QByteArray("end");
        m_server = new LoopbackServer(this);
        m_server->answer.contentType = "audio/mpeg";
        m_server->answer.body = m_body;
    }
    void cleanup()
    {
        // Deleted here because its parent is the test object, which lives through all tests;
        // otherwise old servers would keep listening.
        delete m_server;
        m_server = nullptr;
    }

    void openingWithoutEntryListsStoredNewestFirst()
    {
        TestRegistry t;
        storeFinished(t.db(), 1, 100);
        storeFinished(t.db(), 2, 300);
        storeFinished(t.db(), 3, 200);
        auto *model = t.registry().get<DownloadsModel>();
        // The table is read asynchronously, so the count is polled.
        QTRY_COMPARE(model->count(), 3);
        // Time stamps 100, 300 and 200 for items 1, 2 and 3, newest first, give 2, 3, 1.
        QCOMPARE(ids(*model), (QList<qint64>{2, 3, 1}));
        QVERIFY(model->downloads().first().isFinished());
        DownloaderState screen(&t.registry());
        // Three ways of opening the screen without an entry: no argument, a map with an empty item
        // and default arguments. None of them may start a download.
        screen.open(QVariant());
        screen.open(QVariantMap{{QStringLiteral("item"), QVariant()}, {QStringLiteral("list"), QVariantList()}});
        screen.open(QVariant::fromValue(ScreenArguements{}));
        // Gives a wrongly started download time to show up before the checks for nothing.
        QTest::qWait(100);
        QCOMPARE(model->activeRequests(), 0);
        QCOMPARE(model->count(), 3);
        QVERIFY(m_server->requests.isEmpty());
    }

    void downloadFinishesIntoTableAndFolder()
    {
        TestRegistry t;
        auto *model = t.registry().get<DownloadsModel>();
        const QString url = address(QStringLiteral("/media/song.mp3"));
        DownloaderState screen(&t.registry());
        ScreenArguements args;
        args.item = QVariant::fromValue(entry(12, url));
        screen.open(QVariant::fromValue(args));
        QTRY_COMPARE(model->count(), 1);
        const Downloads running = model->downloads().first();
        // The local name is the id plus the extension of the address: 12 and song.mp3 give 12.mp3.
        // The address itself is kept in downloadUrl.
        QCOMPARE(running.streamUrl, QStringLiteral("12.mp3"));
        QCOMPARE(running.downloadUrl, url);
        QVERIFY(!model->isMediaDownloaded(12).isValid()); // not playable yet
        // Counts running entries too, unlike isMediaDownloaded(), which answers with an invalid
        // QVariant until the file is complete.
        QVERIFY(model->isMediaInDownloads(12).isValid());

        QTRY_VERIFY(model->downloads().first().isFinished());
        QCOMPARE(model->downloads().first().progress, 100);
        QCOMPARE(fileBytes(folder() + QStringLiteral("/12.mp3")), m_body);
        // The name used for incomplete data must be gone once the entry counts as finished.
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/12.mp3.part")));
        // A finished entry in the list does not yet prove that its row is stored, so the table is
        // asked after the last request is done.
        QTRY_COMPARE(model->activeRequests(), 0);
        QVERIFY(*await(t.db().isMediainDownloads(12)));
        const Media playable = model->isMediaDownloaded(12).value<Media>();
        QCOMPARE(playable.streamUrl, QStringLiteral("12.mp3"));
        QVERIFY(!playable.http);

        // The next run lists it from the table.
        t.restart();
        auto *again = t.registry().get<DownloadsModel>();
        QTRY_COMPARE(again->count(), 1);
        QCOMPARE(again->downloads().first().streamUrl, QStringLiteral("12.mp3"));
        QCOMPARE(again->downloads().first().lyrics, QStringLiteral("L12"));
    }

    void redownloadRemovesTheOldEntryFirst()
    {
        TestRegistry t;
        // Stored as 12.mp3 while the new address ends in .ogg. Old and new file therefore have
        // different names, and the old one would stay behind unless it is removed explicitly.
        storeFinished(t.db(), 12, 100, "old bytes");
        storeFinished(t.db(), 13, 50, "other");
        auto *model = t.registry().get<DownloadsModel>();
        QTRY_COMPARE(model->count(), 2);
        // Holds the answer back long enough for the checks below to see the state between removal
        // and completion.
        m_server->answer.delayMs = 300;
        QCoro::waitFor(model->initDownloads(entry(12, address(QStringLiteral("/v2/song.ogg")))));
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/12.mp3")));
        // The row goes with the old file and returns only when the new download completes, so an
        // aborted one does not leave a row for a missing file.
        QVERIFY(!*await(t.db().isMediainDownloads(12)));
        // The new entry is on top and item 12 appears once; the old entry has been replaced, not
        // joined.
        QCOMPARE(ids(*model), (QList<qint64>{12, 13}));
        QCOMPARE(model->downloads().first().streamUrl, QStringLiteral("12.ogg"));
        QVERIFY(!model->downloads().first().isFinished());
        QTRY_VERIFY(model->downloads().first().isFinished());
        QCOMPARE(fileBytes(folder() + QStringLiteral("/12.ogg")), m_body);
        QCOMPARE(fileBytes(folder() + QStringLiteral("/13.mp3")), QByteArray("other"));
    }

    // Starting a second download reloads the list: the first, still running, must stay.
    void aSecondDownloadKeepsTheFirstRunning()
    {
        TestRegistry t;
        auto *model = t.registry().get<DownloadsModel>();
        // Keeps item 1 running while item 5 is started.
        m_server->answer.delayMs = 400;
        QCoro::waitFor(model->initDownloads(entry(1, address(QStringLiteral("/a/1.mp3")))));
        // Stored behind the model's back, after it has read the table, so the model learns of this
        // row only by reading again.
        storeFinished(t.db(), 5, 10, "five");
        QCoro::waitFor(model->initDownloads(entry(5, address(QStringLiteral("/a/5.mp3")))));
        // The reload brings in the stored item 5, whose old entry is replaced by the new download,
        // and item 1 survives although the table has no row for it yet.
        QCOMPARE(ids(*model), (QList<qint64>{5, 1}));
        QTRY_COMPARE(model->activeRequests(), 0);
        QVERIFY(model->downloads().at(0).isFinished() && model->downloads().at(1).isFinished());
        QVERIFY(*await(t.db().isMediainDownloads(1)));
        QVERIFY(*await(t.db().isMediainDownloads(5)));
    }

    void deletedRunningEntryIgnoresItsLaterEvents()
    {
        TestRegistry t;
        auto *model = t.registry().get<DownloadsModel>();
        m_server->answer.delayMs = 500;
        QCoro::waitFor(model->initDownloads(entry(4, address(QStringLiteral("/a/4.mp3")))));
        // Makes sure the request is already at the server, so that the deletion hits a transfer in
        // progress.
        QTRY_COMPARE(m_server->requests.size(), 1);
        model->deleteItem(model->downloads().first());
        QCOMPARE(model->count(), 0);
        QCOMPARE(model->activeRequests(), 0);
        // Longer than the 500 ms delay: the answer would have arrived by now and could have
        // brought the entry, its row or its file back.
        QTest::qWait(900);
        QCOMPARE(model->count(), 0);
        QVERIFY(!*await(t.db().isMediainDownloads(4)));
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/4.mp3")));
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/4.mp3.part")));
    }

    void onlyPlaylistDownloadsPublish_data()
    {
        QTest::addColumn<bool>("fromPlaylist");
        QTest::newRow("from a playlist") << true;
        QTest::newRow("from elsewhere") << false;
    }
    void onlyPlaylistDownloadsPublish()
    {
        QFETCH(bool, fromPlaylist);
        TestRegistry t;
        const QString url = address(QStringLiteral("/a/6.mp3"));
        // Puts item 6 straight into playlist 3 with its remote address. The checks at the end see
        // whether the download rewrote this row.
        const DbStatement row = MediaRows::insertStatement(QStringLiteral("INSERT"), QStringLiteral("media_playlists"),
                                                           MediaRows::playlistsColumns(),
                                                           MediaRows::playlistRow(item(6, url), 3));
        QVERIFY(await(t.db().execute(row.sql, row.binds)).ok());
        // Collects the playlist of each event, so a second publication for the same download would
        // make the comparison with {3} fail.
        QList<qint64> published;
        QObject context;
        eventBus().subscribe<OnPlaylistItemDownloaded>(&context, [&](const OnPlaylistItemDownloaded &e) {
            published << e.playlistId;
        });
        auto *model = t.registry().get<DownloadsModel>();
        QCoro::waitFor(model->initDownloads(entry(6, url, fromPlaylist ? std::optional<qint64>(3) : std::nullopt)));
        QTRY_VERIFY(model->downloads().first().isFinished());
        QTRY_COMPARE(model->activeRequests(), 0);
        // Leaves room for a late event, which matters for the row that expects none.
        QTest::qWait(50);
        const auto rows = await(t.db().query(QStringLiteral("SELECT streamUrl, http FROM media_playlists")));
        if (fromPlaylist) {
            QCOMPARE(published, QList<qint64>{3});
            QCOMPARE(rows->first().value(QStringLiteral("streamUrl")).toString(), QStringLiteral("6.mp3"));
            QCOMPARE(rows->first().value(QStringLiteral("http")).toInt(), 1); // false: a local file
        } else {
            QVERIFY(published.isEmpty());
            // Without a playlist id the entry was downloaded all the same, but the playlist's row
            // keeps its remote address.
            QCOMPARE(rows->first().value(QStringLiteral("streamUrl")).toString(), url);
        }
    }

    void failureShowsTheErrorAndStaysOutOfTheTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // One failure by status, one by a connection cut during a 200 answer, and one by an
        // address that ends in "/" and so offers no file name. The last column is the part of the
        // message that tells the user which it was.
        QTest::newRow("404") << "/a/7.mp3" << int(LoopbackServer::Answer::Mode::Normal) << 404
                             << "o servidor não entregou o arquivo";
        QTest::newRow("cut half-way") << "/a/7.mp3" << int(LoopbackServer::Answer::Mode::Truncated) << 200
                                      << "a conexão com o servidor falhou";
        QTest::newRow("no file name") << "/" << int(LoopbackServer::Answer::Mode::Normal) << 200
                                      << "o endereço não indica um arquivo";
    }
    void failureShowsTheErrorAndStaysOutOfTheTable()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QString, says);
        m_server->answer.status = status;
        m_server->answer.mode = LoopbackServer::Answer::Mode(mode);
        TestRegistry t;
        auto *model = t.registry().get<DownloadsModel>();
        QCoro::waitFor(model->initDownloads(entry(7, address(path))));
        // initDownloads() returns before the transfer is over, so the error is polled for.
        QTRY_VERIFY(!model->downloads().first().error.isEmpty());
        const Downloads failed = model->downloads().first();
        QVERIFY2(failed.error.contains(says), qPrintable(failed.error));
        QVERIFY(failed.error.startsWith(QStringLiteral("Falha no download")));
        QVERIFY(!failed.isFinished());
        QVERIFY(!*await(t.db().isMediainDownloads(7)));
        QVERIFY(!QFile::exists(folder() + u'/' + failed.streamUrl));
        // The view reads the text through this role; it has to be the one stored in the entry.
        QCOMPARE(model->data(model->index(0), DownloadsModel::ErrorRole).toString(), failed.error);

        // Retrying once the service is right again finishes and clears the error.
        m_server->answer.status = 200;
        m_server->answer.mode = LoopbackServer::Answer::Mode::Normal;
        model->resumeDownload(failed);
        // A repaired server does not help an address without a file name, so this row just checks
        // that the retry did not finish either.
        if (path == u"/") {
            QTest::qWait(200);
            QVERIFY(!model->downloads().first().isFinished());
            return;
        }
        QTRY_VERIFY(model->downloads().first().isFinished());
        QVERIFY(model->downloads().first().error.isEmpty());
        QCOMPARE(fileBytes(folder() + QStringLiteral("/7.mp3")), m_body);
    }

    void unwritableFolderIsReportedOnTheEntry()
    {
        // The parent may not exist yet, and without it the blocking file could not be created.
        QVERIFY(QDir().mkpath(QFileInfo(folder()).absolutePath()));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        TestRegistry t;
        auto *model = t.registry().get<DownloadsModel>();
        // An empty path is how the model says that it has no usable folder.
        QVERIFY(model->folder().isEmpty());
        QCoro::waitFor(model->initDownloads(entry(8, address(QStringLiteral("/a/8.mp3")))));
        QTRY_VERIFY(!model->downloads().first().error.isEmpty());
        QVERIFY(model->downloads().first().error.contains(QStringLiteral("pasta de downloads")));
        // The failure is found before anything is asked of the server.
        QVERIFY(m_server->requests.isEmpty());
        QVERIFY(!*await(t.db().isMediainDownloads(8)));
    }

    void deletingADownloadedItem_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<int>("backupCalls");
        // The backup is told about a deletion when someone is signed in and the file was really
        // there. If either is missing no call is made, though entry and row go in all three cases.
        QTest::newRow("signed in") << true << true << 1;
        QTest::newRow("signed out") << false << true << 0;
        QTest::newRow("file already gone") << true << false << 0;
    }
    void deletingADownloadedItem()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, fileThere);
        QFETCH(int, backupCalls);
        FakeApiClient api;
        TestRegistry t({.api = &api});
        // The empty QByteArray() is null, so storeFinished() writes the row without a file.
        storeFinished(t.db(), 21, 100, fileThere ? QByteArray("bytes") : QByteArray());
        if (signedIn)
            t.signIn(QStringLiteral("ana@x.br"));
        auto *model = t.registry().get<DownloadsModel>();
        QTRY_COMPARE(model->count(), 1);
        QCoro::waitFor(model->deleteExistingMedia(21));
        QCOMPARE(model->count(), 0);
        QVERIFY(!*await(t.db().isMediainDownloads(21)));
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/21.mp3")));
        QTRY_COMPARE(api.count(QStringLiteral("deletemediabackup")), backupCalls);
        // With 0 expected calls the check above passes immediately. The pause and second
        // comparison catch a call that comes late or twice.
        QTest::qWait(50);
        QCOMPARE(api.count(QStringLiteral("deletemediabackup")), backupCalls);
        if (backupCalls) {
            const QJsonObject p = api.lastParams(QStringLiteral("deletemediabackup"));
            QCOMPARE(p.value(QStringLiteral("email")).toString(), QStringLiteral("ana@x.br"));
            QCOMPARE(p.value(QStringLiteral("type")).toString(), QStringLiteral("downloads"));
            // The id must be sent as a JSON number; the string "21" would fail here.
            QVERIFY(p.value(QStringLiteral("itmid")).isDouble());
            QCOMPARE(p.value(QStringLiteral("itmid")).toInteger(), 21);
        }
    }

    // A name from a restored backup never reaches outside the folder.
    void deletingNeverLeavesTheFolder()
    {
        TestRegistry t;
        // A file next to the downloads folder, exactly where "../keep.txt" leads when it is
        // appended to the folder's path.
        const QString outside = QFileInfo(folder()).absolutePath() + QStringLiteral("/keep.txt");
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Downloads d = entry(30, QStringLiteral("../keep.txt"));
        QVERIFY(await(t.db().addNewDownloadItem(d)).ok());
        auto *model = t.registry().get<DownloadsModel>();
        QTRY_COMPARE(model->count(), 1);
        QCoro::waitFor(model->deleteExistingMedia(30));
        // The entry itself is still removed; the file outside is what has to stay.
        QCOMPARE(model->count(), 0);
        QVERIFY(QFile::exists(outside));
    }

    void removeDownloadedMediaAsksFirst()
    {
        TestRegistry t;
        storeFinished(t.db(), 22, 100, "x");
        auto *model = t.registry().get<DownloadsModel>();
        QTRY_COMPARE(model->count(), 1);
        // The faked dialog takes its answers from this queue, one per question, so each must be
        // queued before the call that asks.
        t.alerts.confirmAnswers.enqueue(false);
        QCoro::waitFor(model->removeDownloadedMediaTask(22));
        // After a refusal both the entry and its file are untouched.
        QCOMPARE(model->count(), 1);
        QVERIFY(QFile::exists(folder() + QStringLiteral("/22.mp3")));
        QCOMPARE(t.alerts.calls.last().kind, QStringLiteral("confirm"));
        QCOMPARE(t.alerts.calls.last().title, QStringLiteral("Deletar"));
        QVERIFY(t.alerts.calls.last().message.startsWith(QStringLiteral("Você deseja excluir este arquivo baixado?")));
        t.alerts.confirmAnswers.enqueue(true);
        QCoro::waitFor(model->removeDownloadedMediaTask(22));
        QCOMPARE(model->count(), 0);
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/22.mp3")));
    }

    // A restored entry (a remote address) downloaded here replaces its row.
    void downloadingARestoredEntry()
    {
        TestRegistry t;
        const QString url = address(QStringLiteral("/a/40.mp3"));
        // A backup entry whose itmlink and download_url are both the remote address, so it comes
        // back with http true and nothing on disk.
        QJsonObject o{{QStringLiteral("id"), 40},          {QStringLiteral("category"), QStringLiteral("c")},
                      {QStringLiteral("title"), QStringLiteral("t")}, {QStringLiteral("cover_photo"), QStringLiteral("")},
                      {QStringLiteral("type"), QStringLiteral("audio")}, {QStringLiteral("video_type"), QStringLiteral("")},
                      {QStringLiteral("description"), QStringLiteral("")}, {QStringLiteral("download_url"), url},
                      {QStringLiteral("can_preview"), 1},   {QStringLiteral("is_free"), 1},
                      {QStringLiteral("user_liked"), QStringLiteral("false")}, {QStringLiteral("duration"), 1},
                      {QStringLiteral("comments_count"), 0}, {QStringLiteral("likes_count"), 0},
                      {QStringLiteral("preview_duration"), 0}, {QStringLiteral("views_count"), 0},
                      {QStringLiteral("itmlink"), url},     {QStringLiteral("itmlyrics"), QStringLiteral("L")},
                      {QStringLiteral("itmchord"), QStringLiteral("C")}};
        const Result<Downloads> restored = Downloads::fromJson(o);
        QVERIFY(restored.ok());
        QVERIFY(await(t.db().addNewDownloadItem(*restored)).ok());
        auto *model = t.registry().get<DownloadsModel>();
        QTRY_COMPARE(model->count(), 1);
        QVERIFY(model->downloads().first().http);
        model->initDownloads2(model->downloads().first());
        // Checked directly after a call that is not awaited: the entry is swapped for the local
        // one, with file name and http false, before control returns.
        QCOMPARE(model->count(), 1);
        QVERIFY(!model->downloads().first().http);
        QCOMPARE(model->downloads().first().streamUrl, QStringLiteral("40.mp3"));
        QTRY_VERIFY(model->downloads().first().isFinished() && model->activeRequests() == 0);
        QCOMPARE(fileBytes(folder() + QStringLiteral("/40.mp3")), m_body);
        const auto rows = await(t.db().getAllDownloads());
        // Still one row, now with the local name: the finished download took the place of the
        // restored row instead of adding a second.
        QCOMPARE(rows->size(), 1);
        QVERIFY(!rows->first().http);
        QCOMPARE(rows->first().streamUrl, QStringLiteral("40.mp3"));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("shown");
        QTest::newRow("case ignored") << "ABC song" << "abc" << true;
        QTest::newRow("other title") << "Other" << "abc" << false;
        QTest::newRow("no filter") << "Other" << "" << true;
        // The match may lie anywhere in the title, and ignoring case must work beyond ASCII, since
        // Ç has to match ç.
        QTest::newRow("inside") << "Nossa Canção" << "CANÇ" << true;
    }
    void filter()
    {
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(bool, shown);
        // matches() is static, so no registry or screen is needed.
        QCOMPARE(DownloaderState::matches(title, filter), shown);
    }

    void tappingAnEntry()
    {
        TestRegistry t;
        storeFinished(t.db(), 1, 300, "a");
        storeFinished(t.db(), 2, 200, "b");
        Downloads video = entry(3, QStringLiteral("http://h/3.mp4"));
        video.mediaType = QStringLiteral("video");
        video.timeStamp = 100;
        QVERIFY(await(t.db().addNewDownloadItem(video)).ok());
        auto *model = t.registry().get<DownloadsModel>();
        QTRY_COMPARE(model->count(), 3);
        m_server->answer.delayMs = 2000;
        // Item 9 goes to the top while its answer is delayed by two seconds. The list is now 9, 1,
        // 2, 3, which the indexes below depend on.
        QCoro::waitFor(model->initDownloads(entry(9, address(QStringLiteral("/a/9.mp3")))));
        DownloaderState screen(&t.registry());

        // A running entry has no complete file to play, so tapping it must not navigate.
        screen.openEntry(model->downloads().first()); // still downloading
        QVERIFY(t.navigator.calls.isEmpty());

        screen.openEntry(model->downloads().at(2)); // item 2
        QCOMPARE(t.navigator.lastRoute(), QStringLiteral("/playerpage"));
        auto *player = t.registry().get<AudioPlayerModel>();
        QCOMPARE(player->currentMedia()->id, 2);
        QVERIFY(!player->currentMedia()->http);
        QCOMPARE(player->currentStreamLink(), QStringLiteral("2.mp3"));
        // Items 1 and 2. Item 9 is left out as unfinished and item 3 as a video.
        QCOMPARE(player->property("playlist").toList().size(), 2); // the finished audio entries only

        screen.openEntry(model->downloads().at(3));
        QCOMPARE(t.navigator.lastRoute(), QStringLiteral("/videoplayer"));
        const auto args = t.navigator.calls.last().arguments.value<ScreenArguements>();
        QCOMPARE(args.item.value<Media>().id, 3);
        // The video player gets a list of its own kind: item 3 alone, without the audio entries.
        QCOMPARE(args.list.size(), 1);
    }

    void playerDownloadButtonOpensTheDownloadsWithTheKeyPlaying()
    {
        TestRegistry t;
        auto *player = t.registry().get<AudioPlayerModel>();
        Media m = item(50, QStringLiteral("http://h/base.mp3"));
        m.lyrics = QStringLiteral("[00:01]la");
        m.chord = QStringLiteral("[00:01]G");
        player->preparePlaylist({m}, m);
        // The player takes over the item asynchronously, and downloadCurrentMedia() needs a
        // current one.
        QTRY_VERIFY(player->hasCurrentMedia());
        player->downloadCurrentMedia();
        QCOMPARE(t.navigator.lastRoute(), QStringLiteral("/downloader"));
        const auto d = t.navigator.calls.last().arguments.value<ScreenArguements>().item.value<Downloads>();
        QCOMPARE(d.id, 50);
        // Compared with what the player is playing now, not with m: link, lyrics and chord have to
        // belong to the same key.
        QCOMPARE(d.streamUrl, player->currentStreamLink());
        QCOMPARE(d.lyrics, player->currentLyrics());
        QCOMPARE(d.chord, player->currentChord());
        // With no playlist id the finished download publishes no playlist event, as
        // onlyPlaylistDownloadsPublish() checks.
        QVERIFY(!d.playlistId);
    }
};

// Runs on a QCoreApplication, so no display is needed; the event loop it provides drives the
// server, the downloads and the QTRY checks.
QTEST_GUILESS_MAIN(TestDownloadsModel)
#include "tst_downloads_model.moc"

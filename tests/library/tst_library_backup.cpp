// Backup and restore over a recording server client: the payload texts as
// the service reads them, the closing dialogs, the two restore modes, and
// answers that do not hold together, which change nothing on this device.
#include "api/Media.h"
#include "library/BookmarksModel.h"
#include "library/Downloads.h"
#include "library/DownloadsModel.h"
#include "library/LibraryBackup.h"
#include "library/PlaylistsModel.h"
#include "library/SQLiteDbProvider.h"
#include "support/FakeApiClient.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Blocks this thread without running its event loop, so it suits only futures that finish
// elsewhere. The coroutines of LibraryBackup go through QCoro::waitFor instead, which keeps the
// loop turning.
template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

// A streamed item as this device would store it. Its stream and download addresses differ,
// media/11.mp3 against download/11.mp3 for id 11, so a test can tell which of the two a backup
// picked.
Media item(qint64 id, const QString &title = {})
{
    Media m;
    m.id = id;
    m.title = title.isEmpty() ? QStringLiteral("Faixa %1").arg(id) : title;
    m.mediaType = QStringLiteral("audio");
    m.streamUrl = QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(id);
    m.downloadUrl = QStringLiteral("http://127.0.0.1:9/download/%1.mp3").arg(id);
    m.lyrics = QStringLiteral("[00:01.00]la");
    m.chord = QStringLiteral("[00:01.00]G");
    m.http = true;
    return m;
}

// An entry of a "syncmedia" answer: the catalogue keys plus what was backed up.
QJsonObject answerItem(qint64 id, qint64 playlist, int itmhttp, const QString &title = {})
{
    // Each source has an address of its own, so the restored entry shows where it came from: for
    // id 3 the catalogue gives media/3-now.mp3 and the backed-up link is download/3-2.mp3. Lyrics
    // and chords differ in the same way, "[00:01.00]G" against "C".
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("category"), QStringLiteral("Louvor")},
                  {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Faixa %1").arg(id) : title},
                  {QStringLiteral("cover_photo"), QStringLiteral("http://127.0.0.1:9/c/%1.jpg").arg(id)},
                  {QStringLiteral("type"), QStringLiteral("audio")},
                  {QStringLiteral("video_type"), QStringLiteral("")},
                  {QStringLiteral("description"), QStringLiteral("")},
                  {QStringLiteral("download_url"), QStringLiteral("http://127.0.0.1:9/download/%1.mp3").arg(id)},
                  {QStringLiteral("can_preview"), 0},
                  {QStringLiteral("can_download"), 0},
                  {QStringLiteral("is_free"), 0},
                  {QStringLiteral("user_liked"), QStringLiteral("false")},
                  {QStringLiteral("duration"), 120000},
                  {QStringLiteral("comments_count"), 0},
                  {QStringLiteral("likes_count"), 0},
                  {QStringLiteral("preview_duration"), 0},
                  {QStringLiteral("views_count"), 3},
                  {QStringLiteral("stream"), QStringLiteral("http://127.0.0.1:9/media/%1-now.mp3").arg(id)},
                  {QStringLiteral("lyricsnochords"), QStringLiteral("[00:01.00]la")},
                  {QStringLiteral("chord"), QStringLiteral("[00:01.00]G")},
                  {QStringLiteral("itmhttp"), itmhttp},
                  {QStringLiteral("itmlink"), QStringLiteral("http://127.0.0.1:9/download/%1-2.mp3").arg(id)},
                  {QStringLiteral("itmlyrics"), QStringLiteral("L")},
                  {QStringLiteral("itmchord"), QStringLiteral("C")}};
    // A negative number leaves the key out altogether, which is the form for bookmarks and
    // downloads and the fault wanted in a broken playlist entry. Zero would still be written as an
    // id.
    if (playlist >= 0)
        o.insert(QStringLiteral("playlistid"), playlist);
    return o;
}

// Used both to build answers and to check what is sent. The comparison covers the whole object, so
// an extra key in the backup fails as well.
QJsonObject playlistObject(qint64 id, const QString &name)
{
    return {{QStringLiteral("playlistid"), id}, {QStringLiteral("name"), name}, {QStringLiteral("type"), QStringLiteral("audio")}};
}

// A value that is not a string, or a text that does not parse, ends as an empty array, and the
// size checks in the callers then fail.
QJsonArray parseArray(const QJsonValue &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).array();
}

// Members are built in this order and destroyed in reverse: the registry gets the address of the
// fake client, the backup gets the registry, and db refers to the registry's own provider. Moving
// one above what it depends on would hand out something not yet built.
struct Fixture
{
    FakeApiClient api;
    TestRegistry f{{.api = &api}};
    LibraryBackup backup{f.registry()};
    SQLiteDbProvider &db = f.db();

    // A backup needs a stored user, and this address is the one expected in the request
    // parameters. noStoredUserFails builds its objects by hand to go without it.
    Fixture() { f.signIn(QStringLiteral("bia@example.com")); }

    // Everything a restore could touch, as the backup would send it.
    QByteArray snapshot()
    {
        // QJsonObject keeps its keys sorted, so equal contents give equal bytes and two snapshots
        // can be compared directly. The titles are read from the table itself, beside the maps
        // that a backup sends.
        QJsonObject all{{QStringLiteral("playlists"), *await(db.getAllPlaylistsMap())},
                        {QStringLiteral("entries"), *await(db.getAllMediaPlaylistsFiles())},
                        {QStringLiteral("titles"), QJsonValue::fromVariant(titles())},
                        {QStringLiteral("bookmarks"), *await(db.getAllMediaBookmarksMap())}};
        return QJsonDocument(all).toJson(QJsonDocument::Compact);
    }
    QStringList titles()
    {
        QStringList out;
        // Ordering by rowid gives the order of insertion, which is how a replaced entry shows up
        // behind the ones that stayed.
        const auto rows = await(db.query(QStringLiteral("SELECT title FROM media_playlists ORDER BY rowid")));
        for (const DbRow &r : *rows)
            out << r.value(QStringLiteral("title")).toString();
        return out;
    }
    QList<qint64> entryIds(qint64 playlist)
    {
        QList<qint64> out;
        // Held: a range-for over *await(...) would read a destroyed result.
        const Result<QList<Media>> rows = await(db.getAllPlaylistsMedia(playlist));
        // A failed query must not reach this loop, as the result is dereferenced without a check.
        for (const Media &m : *rows)
            out << m.id;
        return out;
    }
    void answerSync(const QJsonObject &answer) { api.setAnswer(QStringLiteral("syncmedia"), answer); }
    // Counts only message dialogs, so progress calls do not disturb it. Tests use it to require
    // exactly one closing dialog of a kind and none of the other.
    int shown(const QString &title) const
    {
        int n = 0;
        for (const auto &c : f.alerts.calls)
            n += c.kind == u"show" && c.title == title ? 1 : 0;
        return n;
    }
    QString lastMessage() const { return f.alerts.calls.isEmpty() ? QString() : f.alerts.calls.last().message; }
};

} // namespace

// Each test holds its Fixture as a local, so the database is closed before cleanup() removes its
// folder, and the next test starts with empty tables.
class TestLibraryBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The whole folder: the file and its write-ahead log go together.
    void cleanup() { QDir(QFileInfo(SQLiteDbProvider::defaultFilePath()).absolutePath()).removeRecursively(); }

    // Two playlists, one with three entries of which one is a downloaded file.
    void backupSendsTheTablesAsTexts()
    {
        Fixture x;
        QVERIFY(await(x.db.newPlaylistwithID(1, QStringLiteral("Culto"), QStringLiteral("audio"))).ok());
        QVERIFY(await(x.db.newPlaylistwithID(2, QStringLiteral("Ensaio"), QStringLiteral("audio"))).ok());
        // A downloaded entry has http false and a plain file name as its stream, which means
        // nothing on another device. The backup therefore has to send the download address in its
        // place.
        Media downloaded = item(12);
        downloaded.http = false;
        downloaded.streamUrl = QStringLiteral("Faixa 12.mp3");
        // The order of insertion fixes the indexes used below: the downloaded item is entry 1,
        // between two streamed ones.
        for (const Media &m : {item(11), downloaded, item(13)})
            QVERIFY(await(x.db.addMediaToPlaylists(m, 1)).ok());
        x.api.setAnswer(QStringLiteral("backupmedia"), {{QStringLiteral("status"), QStringLiteral("success")}});

        // waitFor() runs the event loop until the coroutine ends and hands back its success flag.
        QVERIFY(QCoro::waitFor(x.backup.backupfiles()));
        QCOMPARE(x.api.count(QStringLiteral("backupmedia")), 1);
        const QJsonObject p = x.api.lastParams(QStringLiteral("backupmedia"));
        QCOMPARE(p.value(QStringLiteral("email")).toString(), QStringLiteral("bia@example.com"));
        QCOMPARE(p.value(QStringLiteral("type")).toString(), QStringLiteral("playlist"));
        // Texts holding a JSON array, not arrays.
        QVERIFY(p.value(QStringLiteral("playlists")).isString());
        QVERIFY(p.value(QStringLiteral("playlistmedia")).isString());
        const QJsonArray lists = parseArray(p.value(QStringLiteral("playlists")));
        QCOMPARE(lists.size(), 2);
        // Position 1 is the playlist created second, so the order of the lists is checked along
        // with the content.
        QCOMPARE(lists.at(1).toObject(), playlistObject(2, QStringLiteral("Ensaio")));
        const QJsonArray entries = parseArray(p.value(QStringLiteral("playlistmedia")));
        QCOMPARE(entries.size(), 3);
        const QJsonObject dl = entries.at(1).toObject();
        QCOMPARE(dl.value(QStringLiteral("media")).toInteger(), 12);
        // The flag is the opposite of Media::http: false on the device becomes 1 in the backup and
        // marks an entry that was a local file.
        QCOMPARE(dl.value(QStringLiteral("itmhttp")).toInteger(), 1);
        QCOMPARE(dl.value(QStringLiteral("itmlink")).toString(), downloaded.downloadUrl);
        // A streamed entry sends its stream address instead: media/11.mp3, not download/11.mp3.
        QCOMPARE(entries.at(0).toObject().value(QStringLiteral("itmlink")).toString(), item(11).streamUrl);

        // The progress dialog must be the first call and be closed again by the end, with the
        // success message as the last call.
        QVERIFY(!x.f.alerts.progressOpen);
        QCOMPARE(x.f.alerts.calls.first().kind, QStringLiteral("progress"));
        QCOMPARE(x.f.alerts.calls.first().message, QStringLiteral("Processando ... Por favor aguarde..."));
        QCOMPARE(x.shown(QStringLiteral("Sucesso")), 1);
        QCOMPARE(x.lastMessage(), QStringLiteral("O backup da sua conta foi bem-sucedido"));
    }

    void bookmarksKindSendsItsOwnText()
    {
        Fixture x;
        // Replaces the default kinds. The first test, which sets none, shows that the default
        // sends "playlist".
        x.backup.setKinds({QStringLiteral("bookmarks")});
        QVERIFY(await(x.db.bookmarkMedia(item(5))).ok());
        x.api.setAnswer(QStringLiteral("backupmedia"), {{QStringLiteral("status"), QStringLiteral("success")}});
        QVERIFY(QCoro::waitFor(x.backup.backupfiles()));
        const QJsonObject p = x.api.lastParams(QStringLiteral("backupmedia"));
        QCOMPARE(p.value(QStringLiteral("type")).toString(), QStringLiteral("bookmarks"));
        // A kind sends only its own table, so no playlist text may travel with the bookmarks.
        QVERIFY(!p.contains(QStringLiteral("playlists")));
        const QJsonArray marks = parseArray(p.value(QStringLiteral("bookmarks")));
        QCOMPARE(marks.size(), 1);
        // item() is a streamed one, so the same rule as for playlist entries picks its stream
        // address.
        QCOMPARE(marks.at(0).toObject().value(QStringLiteral("itmlink")).toString(), item(5).streamUrl);
    }

    // Unreachable, refused by status, or refused in the answer: "Error" with the reason, never "Sucesso".
    void backupFailureShowsError_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreachable") << 0 << QStringLiteral("fake failure");
        // An empty message means that the wording is left open, and the test then only asks that
        // some reason is shown.
        QTest::newRow("status 500") << 1 << QString();
        QTest::newRow("refused") << 2 << QStringLiteral("Conta não encontrada. Faça login novamente");
    }
    void backupFailureShowsError()
    {
        QFETCH(int, how);
        QFETCH(QString, message);
        Fixture x;
        if (how == 0)
            x.api.setFailure(QStringLiteral("backupmedia"));
        else if (how == 1)
            x.api.setRawAnswer(QStringLiteral("backupmedia"), "{}", "application/json", 500);
        else
            x.api.setAnswer(QStringLiteral("backupmedia"),
                            {{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("message"), message}});
        // All three ways must end alike: false returned, one "Error", no "Sucesso" and no progress
        // dialog left open.
        QVERIFY(!QCoro::waitFor(x.backup.backupfiles()));
        QCOMPARE(x.shown(QStringLiteral("Error")), 1);
        QCOMPARE(x.shown(QStringLiteral("Sucesso")), 0);
        QVERIFY(!x.f.alerts.progressOpen);
        if (!message.isEmpty())
            QCOMPARE(x.lastMessage(), message);
        else
            QVERIFY(!x.lastMessage().isEmpty());
    }

    void restoreOntoEmptyLibrary()
    {
        Fixture x;
        // Playlist 5 gets the entries 3, 1 and 3 again, and playlist 6 gets entry 2. Only item 1
        // carries itmhttp 1, the mark of a file that was downloaded when the backup was made.
        x.answerSync({{QStringLiteral("status"), QStringLiteral("success")},
                      {QStringLiteral("playlists"),
                       QJsonArray{playlistObject(5, QStringLiteral("Culto")), playlistObject(6, QStringLiteral("Ensaio"))}},
                      {QStringLiteral("media"),
                       QJsonArray{answerItem(3, 5, 0), answerItem(1, 5, 1), answerItem(3, 5, 0), answerItem(2, 6, 0)}}});
        QVERIFY(QCoro::waitFor(x.backup.restorefiles()));
        QCOMPARE(x.shown(QStringLiteral("Sucesso")), 1);
        QCOMPARE(x.lastMessage(), QStringLiteral("A restauração da sua conta foi bem-sucedida"));
        QVERIFY(!x.f.alerts.progressOpen);
        const QJsonObject sync = x.api.lastParams(QStringLiteral("syncmedia"));
        // The whole object is compared, so the request may carry the address and the kind and
        // nothing else.
        QCOMPARE(sync, (QJsonObject{{QStringLiteral("email"), QStringLiteral("bia@example.com")},
                                    {QStringLiteral("type"), QStringLiteral("playlist")}}));

        // The model is asked and not the table, so the restored lists must also have reached what
        // the screens read.
        PlaylistsModel *model = x.f.registry().get<PlaylistsModel>();
        QCOMPARE(model->count(), 2);
        QCOMPARE(model->list().at(0).id, 5);
        QCOMPARE(model->list().at(0).title, QStringLiteral("Culto"));
        // In the answer's order, the item listed twice kept twice.
        QCOMPARE(x.entryIds(5), (QList<qint64>{3, 1, 3}));
        QCOMPARE(x.entryIds(6), (QList<qint64>{2}));
        const QList<Media> culto = *await(x.db.getAllPlaylistsMedia(5));
        // From the server: the catalogue's current source; downloaded: the backed-up link only.
        QCOMPARE(culto.at(0).streamUrl, QStringLiteral("http://127.0.0.1:9/media/3-now.mp3"));
        // Item 1 has itmhttp 1, so its source is itmlink, download/1-2.mp3, and not the
        // catalogue's media/1-now.mp3.
        QCOMPARE(culto.at(1).streamUrl, QStringLiteral("http://127.0.0.1:9/download/1-2.mp3"));
        // The backed-up chord "C" wins over the catalogue's "[00:01.00]G".
        QCOMPARE(culto.at(1).chord, QStringLiteral("C"));
        // The restored entry is a streamed one although it had been a local file, because a
        // restore brings no file onto this device.
        QVERIFY(culto.at(1).http);
    }

    // An id that exists keeps its title; entries already there stay in place
    // (playlists screen) or are replaced and moved after the others (More screen).
    void restoreMergesIntoExistingPlaylist_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QList<qint64>>("order");
        QTest::addColumn<QStringList>("titles");
        // The answer lists items 1 and 2 while the device holds 1 and 9. Item 1 is left alone and
        // 2 is appended, giving 1, 9, 2 with both local titles intact.
        QTest::newRow("keep present") << false << QList<qint64>{1, 9, 2}
                                      << QStringList{QStringLiteral("Local 1"), QStringLiteral("Local 9"), QStringLiteral("Faixa 2")};
        // Here item 1 is taken out and written again, so it lands behind 9 and takes the title of
        // the answer: 9, 1, 2.
        QTest::newRow("replace present") << true << QList<qint64>{9, 1, 2}
                                         << QStringList{QStringLiteral("Local 9"), QStringLiteral("Faixa 1"), QStringLiteral("Faixa 2")};
    }
    void restoreMergesIntoExistingPlaylist()
    {
        QFETCH(bool, replace);
        QFETCH(QList<qint64>, order);
        QFETCH(QStringList, titles);
        Fixture x;
        // The other row sets no mode, so it also pins keeping present entries as the default.
        if (replace)
            x.backup.setRestoreMode(LibraryBackup::Restore::ReplacePresent);
        QVERIFY(await(x.db.newPlaylistwithID(5, QStringLiteral("Minha"), QStringLiteral("audio"))).ok());
        QVERIFY(await(x.db.addMediaToPlaylists(item(1, QStringLiteral("Local 1")), 5)).ok());
        QVERIFY(await(x.db.addMediaToPlaylists(item(9, QStringLiteral("Local 9")), 5)).ok());
        // This answer has no "status" key and is still accepted, so a restore is refused for a
        // status that reports an error and not for a missing one.
        x.answerSync({{QStringLiteral("playlists"), QJsonArray{playlistObject(5, QStringLiteral("Culto"))}},
                      {QStringLiteral("media"), QJsonArray{answerItem(1, 5, 0), answerItem(2, 5, 0)}}});
        QVERIFY(QCoro::waitFor(x.backup.restorefiles()));
        // The answer calls playlist 5 "Culto", yet the local name stays in both modes.
        QCOMPARE(x.f.registry().get<PlaylistsModel>()->list().at(0).title, QStringLiteral("Minha"));
        QCOMPARE(x.entryIds(5), order);
        QCOMPARE(x.titles(), titles);
    }

    // Whatever is wrong with the answer, the device keeps exactly what it had.
    void badRestoreAnswerChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The starting point for most rows: same shape as the answer accepted by the merge test.
        // Each row spoils one thing in it, so a refusal can be put down to that one change.
        // Playlist 8 and item 4 are new to the device and would show up if anything were written.
        const QJsonObject good{{QStringLiteral("playlists"), QJsonArray{playlistObject(8, QStringLiteral("Nova"))}},
                               {QStringLiteral("media"), QJsonArray{answerItem(4, 8, 0)}}};
        // insert() replaces a key that exists and adds one that does not, so this serves both for
        // spoiling a value and for adding "x".
        auto with = [&](const QString &key, const QJsonValue &v) {
            QJsonObject o = good;
            o.insert(key, v);
            return QJsonDocument(o).toJson(QJsonDocument::Compact);
        };
        // For the rows where a required key is missing altogether.
        auto without = [&](const QString &key) {
            QJsonObject o = good;
            o.remove(key);
            return QJsonDocument(o).toJson(QJsonDocument::Compact);
        };
        QJsonObject textId = answerItem(5, 8, 0);
        textId.insert(QStringLiteral("id"), QStringLiteral("cinco"));
        QJsonObject textHttp = answerItem(5, 8, 0);
        textHttp.insert(QStringLiteral("itmhttp"), QStringLiteral("sim"));
        // The negative playlist makes answerItem() leave out "playlistid", which an entry of this
        // kind cannot do without.
        QJsonObject noPlaylist = answerItem(5, -1, 0);
        QJsonObject textDuration = answerItem(5, 8, 1);
        textDuration.insert(QStringLiteral("duration"), QStringLiteral("3 minutos"));

        QTest::newRow("not JSON") << QByteArray("<html>erro</html>");
        // Keys are sorted, so the text ends in "x":1} and losing five characters leaves an open
        // quote at the end, which no parser accepts.
        QTest::newRow("truncated") << with(QStringLiteral("x"), 1).chopped(5);
        // Valid JSON, but the top level has to be an object.
        QTest::newRow("a list") << QByteArray("[]");
        QTest::newRow("no playlists") << without(QStringLiteral("playlists"));
        QTest::newRow("no media") << without(QStringLiteral("media"));
        // A backup sends its tables as texts, but an answer has to hold real arrays, so a text
        // containing one is refused.
        QTest::newRow("playlists a text") << with(QStringLiteral("playlists"), QStringLiteral("[]"));
        // The first playlist is sound, so this also checks that none is written before all have
        // been read.
        QTest::newRow("playlist id as words")
            << with(QStringLiteral("playlists"),
                    QJsonArray{playlistObject(8, QStringLiteral("Nova")),
                               QJsonObject{{QStringLiteral("playlistid"), QStringLiteral("nove")}}});
        // The first entry is fine: nothing of it may be written either.
        QTest::newRow("item id as words") << with(QStringLiteral("media"), QJsonArray{answerItem(4, 8, 0), textId});
        QTest::newRow("itmhttp as words") << with(QStringLiteral("media"), QJsonArray{answerItem(4, 8, 0), textHttp});
        QTest::newRow("duration as words")
            << with(QStringLiteral("media"), QJsonArray{answerItem(4, 8, 0), textDuration});
        QTest::newRow("entry without playlist") << with(QStringLiteral("media"), QJsonArray{answerItem(4, 8, 0), noPlaylist});
        // A bare number among the entries must count as an error and not be skipped.
        QTest::newRow("entry not an object") << with(QStringLiteral("media"), QJsonArray{answerItem(4, 8, 0), 7});
        // The reason for the refusal is in the answer itself, which holds neither of the two
        // arrays.
        QTest::newRow("refused") << QByteArray("{\"status\": \"error\", \"message\": \"Conta não encontrada\"}");
    }
    void badRestoreAnswerChangesNothing()
    {
        QFETCH(QByteArray, body);
        Fixture x;
        // The device starts with a playlist, an entry and a bookmark, so a restore that cleared
        // something before failing would show as well as one that added something.
        QVERIFY(await(x.db.newPlaylistwithID(5, QStringLiteral("Minha"), QStringLiteral("audio"))).ok());
        QVERIFY(await(x.db.addMediaToPlaylists(item(1), 5)).ok());
        QVERIFY(await(x.db.bookmarkMedia(item(2))).ok());
        // Taken after the setup and before the restore. The comparison at the end covers
        // playlists, entries, titles and bookmarks together.
        const QByteArray before = x.snapshot();
        x.api.setRawAnswer(QStringLiteral("syncmedia"), body);

        QVERIFY(!QCoro::waitFor(x.backup.restorefiles()));
        QCOMPARE(x.shown(QStringLiteral("Error")), 1);
        QCOMPARE(x.shown(QStringLiteral("Sucesso")), 0);
        QVERIFY(!x.f.alerts.progressOpen);
        // The reason differs from row to row, so only its presence is required.
        QVERIFY(!x.lastMessage().isEmpty());
        QCOMPARE(x.snapshot(), before);
    }

    void restoreFailureShowsTheReason()
    {
        Fixture x;
        // Unlike the bad answers above, no answer arrives at all here, and the text of the
        // connection error must reach the dialog unchanged.
        x.api.setFailure(QStringLiteral("syncmedia"), ApiError::Kind::Connection, 0, QStringLiteral("Connection refused"));
        QVERIFY(!QCoro::waitFor(x.backup.restorefiles()));
        QCOMPARE(x.shown(QStringLiteral("Error")), 1);
        QCOMPARE(x.lastMessage(), QStringLiteral("Connection refused"));
        QVERIFY(!x.f.alerts.progressOpen);
    }

    void restoredBookmarksLeaveExistingOnes()
    {
        Fixture x;
        x.backup.setKinds({QStringLiteral("bookmarks")});
        QVERIFY(await(x.db.bookmarkMedia(item(1, QStringLiteral("Local")))).ok());
        // Bookmarks belong to no playlist, so the entries omit "playlistid" and the answer has no
        // "playlists" key. Both would be errors for the playlist kind.
        x.answerSync({{QStringLiteral("media"), QJsonArray{answerItem(1, -1, 0), answerItem(2, -1, 1)}}});
        QVERIFY(QCoro::waitFor(x.backup.restorefiles()));
        BookmarksModel *marks = x.f.registry().get<BookmarksModel>();
        QCOMPARE(marks->count(), 2);
        // Item 1 was bookmarked already and keeps its local title instead of "Faixa 1".
        QCOMPARE(marks->list().at(0).title, QStringLiteral("Local"));
        // The new bookmark is added after the old one, and its itmhttp of 1 makes the backed-up
        // link its source.
        QCOMPARE(marks->list().at(1).streamUrl, QStringLiteral("http://127.0.0.1:9/download/2-2.mp3"));
    }

    // The downloads kind: the table's projection goes up as a text; a restore
    // adds what is missing without fetching a file and keeps what is there.
    void downloadsKindRoundTrip()
    {
        Fixture x;
        x.backup.setKinds({QStringLiteral("downloads")});
        // A download known locally as "7.mp3". That name must not be sent, as the check of itmlink
        // below shows.
        Downloads local = Downloads::mapCurrentDownloadMedia(item(7, QStringLiteral("Local")), QStringLiteral("7.mp3"),
                                                             QStringLiteral("L"), QStringLiteral("C"), std::nullopt);
        QVERIFY(await(x.db.addNewDownloadItem(local)).ok());
        x.api.setAnswer(QStringLiteral("backupmedia"), {{QStringLiteral("status"), QStringLiteral("success")}});
        QVERIFY(QCoro::waitFor(x.backup.backupfiles()));
        const QJsonObject p = x.api.lastParams(QStringLiteral("backupmedia"));
        QCOMPARE(p.value(QStringLiteral("type")).toString(), QStringLiteral("downloads"));
        QVERIFY(p.value(QStringLiteral("downloads")).isString());
        const QJsonArray sent = parseArray(p.value(QStringLiteral("downloads")));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).toObject().value(QStringLiteral("media")).toInteger(), 7);
        // The address the file can be fetched from again, download/7.mp3.
        QCOMPARE(sent.at(0).toObject().value(QStringLiteral("itmlink")).toString(), local.downloadUrl);

        DownloadsModel *list = x.f.registry().get<DownloadsModel>();
        // The model may fill through the event loop, so it is polled. Seeing 1 here first means
        // that the later 2 is a change brought by the restore.
        QTRY_COMPARE(list->count(), 1);
        // Item 7 is already present and item 8 is new, so the restore should add exactly one row.
        x.answerSync({{QStringLiteral("media"), QJsonArray{answerItem(7, -1, 1), answerItem(8, -1, 1)}}});
        QVERIFY(QCoro::waitFor(x.backup.restorefiles()));
        QTRY_COMPARE(list->count(), 2);
        const Result<QList<Downloads>> rows = await(x.db.getAllDownloads());
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 2);
        // Rows are told apart by id, so the test does not depend on the order in which they are
        // returned.
        for (const Downloads &d : *rows) {
            if (d.id == 7)
                QCOMPARE(d.title, QStringLiteral("Local"));
            else
                QCOMPARE(d.streamUrl, QStringLiteral("http://127.0.0.1:9/download/8-2.mp3"));
        }

        // One unreadable entry: nothing of the answer is written.
        QJsonObject broken = answerItem(10, -1, 1);
        broken.insert(QStringLiteral("duration"), QStringLiteral("longa"));
        // The sound entry 9 comes first, so writing entries one by one while reading them would
        // leave a third row behind.
        x.answerSync({{QStringLiteral("media"), QJsonArray{answerItem(9, -1, 1), broken}}});
        QVERIFY(!QCoro::waitFor(x.backup.restorefiles()));
        QCOMPARE(await(x.db.getAllDownloads())->size(), 2);
        // The count covers the whole test, so it also shows that the backup and the first restore
        // raised no error.
        QCOMPARE(x.shown(QStringLiteral("Error")), 1);
    }

    // No handler for a kind: "Error", and the kinds before it stay done.
    void kindWithoutHandlerFails()
    {
        Fixture x;
        // The known kind comes first, so its upload is done by the time "videos" turns out to have
        // no handler.
        x.backup.setKinds({QStringLiteral("playlist"), QStringLiteral("videos")});
        x.api.setAnswer(QStringLiteral("backupmedia"), {{QStringLiteral("status"), QStringLiteral("success")}});
        QVERIFY(!QCoro::waitFor(x.backup.backupfiles()));
        // One request only: the playlist was sent, and nothing went out for the unknown kind.
        QCOMPARE(x.api.count(QStringLiteral("backupmedia")), 1);
        QCOMPARE(x.shown(QStringLiteral("Error")), 1);
        QVERIFY(!x.f.alerts.progressOpen);
    }

    void noStoredUserFails()
    {
        // Declared before the registry that keeps its address, in the same order as in Fixture.
        FakeApiClient api;
        TestRegistry f({.api = &api});
        LibraryBackup backup(f.registry());
        QVERIFY(!QCoro::waitFor(backup.backupfiles()));
        // The missing user is noticed before any request is made, so the client stays untouched.
        QCOMPARE(api.calls.size(), 0);
        QVERIFY(!f.alerts.progressOpen);
        // The user is still told, and the error must be the last call, after any progress dialog.
        QCOMPARE(f.alerts.calls.last().title, QStringLiteral("Error"));
    }
};

// Creates the application object that the event loops behind QCoro::waitFor and QTRY_COMPARE rely
// on.
QTEST_MAIN(TestLibraryBackup)
#include "tst_library_backup.moc"

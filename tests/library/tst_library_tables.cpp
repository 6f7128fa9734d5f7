// The statements on bookmarks, playlists and their entries against a real
// file: stored forms, existence tests, order, the backup projections, and a
// playlist's order replaced all or nothing.
#include "api/Media.h"
#include "library/Playlists.h"
#include "library/SQLiteDbProvider.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Blocks without an event loop, which is enough because the provider's futures finish without help
// from this thread.
template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

// Fills an entry with a value in most columns and with flags that are not all alike: isFree is
// false and the other three are true. A mapping that reversed only some of them would therefore
// show. An empty title becomes "Faixa 7" for id 7.
Media item(qint64 id, const QString &title = {})
{
    Media m;
    m.id = id;
    m.title = title.isEmpty() ? QStringLiteral("Faixa %1").arg(id) : title;
    m.category = QStringLiteral("Louvor");
    m.coverPhoto = QStringLiteral("http://127.0.0.1:9/covers/%1.jpg").arg(id);
    m.mediaType = QStringLiteral("audio");
    m.videoType = QStringLiteral("mp4_video");
    m.streamUrl = QStringLiteral("http://127.0.0.1:9/media/%1.mp3").arg(id);
    m.downloadUrl = QStringLiteral("http://127.0.0.1:9/download/%1.mp3").arg(id);
    m.lyrics = QStringLiteral("[00:01.00]la la %1").arg(id);
    m.chord = QStringLiteral("[00:01.00]G");
    m.canPreview = true;
    m.canDownload = true;
    m.isFree = false;
    m.http = true;
    m.duration = 185000;
    m.viewsCount = 12;
    return m;
}

// Keeps order and repeats, so one comparison of the result checks which entries are present, how
// often and in what sequence.
QList<qint64> ids(const QList<Media> &list)
{
    QList<qint64> out;
    for (const Media &m : list)
        out << m.id;
    return out;
}

} // namespace

// Speaks to the provider directly, with no model in between. The provider is a member so that a
// test can close it and open the same file again halfway through.
class TestLibraryTables : public QObject
{
    Q_OBJECT
    std::unique_ptr<SQLiteDbProvider> db;

    // A failed read gives the list {-1}, an id no test uses, so it cannot pass for an expected
    // result, not even for an empty playlist.
    QList<qint64> entryIds(qint64 playlist)
    {
        const auto r = await(db->getAllPlaylistsMedia(playlist));
        return r ? ids(*r) : QList<qint64>{-1};
    }

private Q_SLOTS:
    // Prepares an empty database before each test and each data row. Clearing here and not
    // afterwards means that files left by an interrupted run do no harm.
    void init()
    {
        // The old provider must let go of its file before the folder is removed, and the new one
        // may open only after that. On the first call the pointer is null and this does nothing.
        db.reset();
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/.tonvela"))
            .removeRecursively();
        db = std::make_unique<SQLiteDbProvider>();
    }
    // Closes the database but leaves its files on disk until the next init().
    void cleanup() { db.reset(); }

    // The second write for id 7 replaces the first instead of adding a row, so two ids remain
    // after three writes. Item 3 was written last and still comes first.
    void bookmarkTwiceKeepsOneRowWithSecondValues()
    {
        QVERIFY(await(db->bookmarkMedia(item(7, QStringLiteral("Primeira")))).ok());
        QVERIFY(await(db->bookmarkMedia(item(7, QStringLiteral("Segunda")))).ok());
        QVERIFY(await(db->bookmarkMedia(item(3))).ok());
        const auto all = await(db->getAllMediaBookmarks());
        QVERIFY(all.ok());
        QCOMPARE(ids(*all), (QList<qint64>{3, 7}));
        QCOMPARE(all->at(1).title, QStringLiteral("Segunda"));
        // The star unwraps the answer. Without it the check would ask only whether the query
        // succeeded, which is also the case when the answer is no.
        QVERIFY(*await(db->isMediaBookmarked(item(7))));
        QVERIFY(await(db->deleteBookmarkedMedia(7)).ok());
        QVERIFY(!*await(db->isMediaBookmarked(item(7))));
    }

    // Every field survives the trip; flags are stored reversed.
    void entryRoundTripAndStoredFlags()
    {
        Media m = item(5);
        m.stream_url_plus_two = QStringLiteral("http://127.0.0.1:9/media/5+2.mp3");
        m.chord_minus_one = QStringLiteral("[00:01.00]F#");
        m.playlistId = 99; // not the record's own: the row takes the given playlist
        QVERIFY(await(db->addMediaToPlaylists(m, 1)).ok());
        const auto back = await(db->getAllPlaylistsMedia(1));
        QVERIFY(back.ok());
        QCOMPARE(back->size(), 1);
        // The copy differs from what was passed in by the playlist alone: 99 went in, and the row
        // must come back with 1.
        Media expected = m;
        expected.playlistId = 1;
        QCOMPARE(back->first(), expected);

        // Reads the columns without the Media mapping. The round trip above would also succeed if
        // flags were stored unreversed, as long as writing and reading agreed.
        const auto raw = await(db->query(QStringLiteral("SELECT canPreview, canDownload, isFree, http FROM media_playlists")));
        QVERIFY(raw.ok());
        QCOMPARE(raw->first().value(QStringLiteral("canDownload")).toInt(), 0); // true
        QCOMPARE(raw->first().value(QStringLiteral("canPreview")).toInt(), 0);
        QCOMPARE(raw->first().value(QStringLiteral("isFree")).toInt(), 1); // false
        QCOMPARE(raw->first().value(QStringLiteral("http")).toInt(), 0);
    }

    void duplicatesAndRemoval()
    {
        QVERIFY(await(db->addMediaToPlaylists(item(4), 1)).ok());
        QVERIFY(await(db->addMediaToPlaylists(item(8), 1)).ok());
        QVERIFY(await(db->addMediaToPlaylists(item(4), 1)).ok());
        // The same item in a second playlist shows below that a removal is limited to the playlist
        // it names.
        QVERIFY(await(db->addMediaToPlaylists(item(4), 2)).ok());
        // Entries come back in the order they were added, with the repeated item at both of its
        // places.
        QCOMPARE(entryIds(1), (QList<qint64>{4, 8, 4}));
        QCOMPARE(*await(db->getPlaylistsMediaCount(1)), 3);
        QVERIFY(*await(db->isMediaAddedToPlaylist(item(4), 1)));
        // Every copy in that playlist, none elsewhere.
        QCOMPARE(*await(db->removeMediaFromPlaylist(item(4), 1)), 2);
        QCOMPARE(entryIds(1), (QList<qint64>{8}));
        QCOMPARE(entryIds(2), (QList<qint64>{4}));
        QVERIFY(!*await(db->isMediaAddedToPlaylist(item(4), 1)));
    }

    void firstThumbnail()
    {
        // An empty playlist is not an error: the query succeeds and its value is an empty text.
        QVERIFY(await(db->getPlayListFirstMediaThumbnail(1))->isEmpty());
        QVERIFY(await(db->addMediaToPlaylists(item(9), 1)).ok());
        QVERIFY(await(db->addMediaToPlaylists(item(2), 1)).ok());
        // Item 9 was added first and wins over the lower id 2, so "first" means the order of the
        // entries.
        QCOMPARE(*await(db->getPlayListFirstMediaThumbnail(1)), item(9).coverPhoto);
        (void)await(db->removeMediaFromPlaylist(item(9), 1));
        QCOMPARE(*await(db->getPlayListFirstMediaThumbnail(1)), item(2).coverPhoto);
    }

    // Covers both ways of creating a playlist, with an id chosen by the database and with one
    // given by the caller, and what happens when the given id is already taken.
    void playlistsTable()
    {
        // Titles are bound values, never SQL.
        const QString odd = QStringLiteral("Culto'); DROP TABLE playlists;--");
        const auto first = await(db->newPlaylist(odd, QStringLiteral("audio")));
        QVERIFY(first.ok());
        const auto second = await(db->newPlaylist(QStringLiteral("Ensaio"), QStringLiteral("video")));
        // The call returns the id of the new row, and ids chosen by the database in a row follow
        // each other.
        QCOMPARE(*second, *first + 1);
        QVERIFY(await(db->newPlaylistwithID(40, QStringLiteral("Restaurada"), QStringLiteral("audio"))).ok());
        // Writing to an id in use replaces that record. Four writes therefore leave three rows,
        // and the renamed one keeps its first place.
        QVERIFY(await(db->newPlaylistwithID(*first, QStringLiteral("Trocada"), QStringLiteral("audio"))).ok());
        auto all = await(db->getAllPlaylists());
        QVERIFY(all.ok());
        QCOMPARE(all->size(), 3);
        QCOMPARE(all->at(0).title, QStringLiteral("Trocada"));
        QCOMPARE(all->at(1).type, QStringLiteral("video"));
        QCOMPARE(all->at(2).id, 40);
        QVERIFY(*await(db->isPlaylistExist(40)));
        QVERIFY(await(db->deletePlaylist(40)).ok());
        QVERIFY(!*await(db->isPlaylistExist(40)));
        // The first playlist with this title was overwritten above, so it is added once more to
        // read the text back. That the table can still be read shows that the DROP inside the
        // title never ran.
        QVERIFY(await(db->newPlaylist(odd, QStringLiteral("audio"))).ok());
        all = await(db->getAllPlaylists());
        QCOMPARE(all->last().title, odd);
    }

    // A flag column the program never writes (NULL, text) fails the read instead of guessing.
    void unreadableFlagFailsTheRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("null") << QStringLiteral("NULL");
        QTest::newRow("text") << QStringLiteral("'sim'");
    }
    // Overwrites a valid flag with a value that is neither 0 nor 1 and expects both the entry list
    // and the backup projection to report failure.
    void unreadableFlagFailsTheRead()
    {
        QFETCH(QString, stored);
        QVERIFY(await(db->addMediaToPlaylists(item(1), 1)).ok());
        // The row's text is pasted in as SQL, which is why 'sim' brings its own quotes and NULL
        // has none. There is no WHERE because the table holds just one entry.
        QVERIFY(await(db->execute(QStringLiteral("UPDATE media_playlists SET http = ") + stored)).ok());
        QVERIFY(!await(db->getAllPlaylistsMedia(1)).ok());
        QVERIFY(!await(db->getAllMediaPlaylistsFiles()).ok());
    }

    // Follows one server entry and one downloaded entry into the JSON arrays meant for the backup.
    // The two must differ in which link they carry.
    void backupProjections()
    {
        QVERIFY(await(db->newPlaylistwithID(3, QStringLiteral("Culto"), QStringLiteral("audio"))).ok());
        Media fromServer = item(11);
        fromServer.lyrics = QString(); // NULL column: JSON null
        Media downloaded = item(12);
        // After a download streamUrl holds only a file name, while downloadUrl still holds the
        // server address; the checks below depend on the two being different.
        downloaded.http = false;
        downloaded.streamUrl = QStringLiteral("Faixa 12.mp3");
        QVERIFY(await(db->addMediaToPlaylists(fromServer, 3)).ok());
        QVERIFY(await(db->addMediaToPlaylists(downloaded, 3)).ok());
        QVERIFY(await(db->bookmarkMedia(downloaded)).ok());

        const auto lists = await(db->getAllPlaylistsMap());
        QVERIFY(lists.ok());
        QCOMPARE(*lists, (QJsonArray{QJsonObject{{QStringLiteral("playlistid"), 3},
                                                 {QStringLiteral("type"), QStringLiteral("audio")},
                                                 {QStringLiteral("name"), QStringLiteral("Culto")}}}));

        const auto entries = await(db->getAllMediaPlaylistsFiles());
        QVERIFY(entries.ok());
        QCOMPARE(entries->size(), 2);
        const QJsonObject a = entries->at(0).toObject();
        QCOMPARE(a.value(QStringLiteral("media")).toInteger(), 11);
        QCOMPARE(a.value(QStringLiteral("playlistid")).toInteger(), 3);
        // The stored form goes out unchanged: http is true for this entry, so the value is 0.
        QCOMPARE(a.value(QStringLiteral("itmhttp")).toInteger(), 0);
        QCOMPARE(a.value(QStringLiteral("itmlink")).toString(), fromServer.streamUrl);
        QVERIFY(a.value(QStringLiteral("itmlyrics")).isNull());
        QCOMPARE(a.value(QStringLiteral("itmchord")).toString(), fromServer.chord);
        // A downloaded entry (stored http 1) is backed up with where it came from.
        const QJsonObject b = entries->at(1).toObject();
        QCOMPARE(b.value(QStringLiteral("itmhttp")).toInteger(), 1);
        QCOMPARE(b.value(QStringLiteral("itmlink")).toString(), downloaded.downloadUrl);
        QCOMPARE(b.value(QStringLiteral("itmlyrics")).toString(), downloaded.lyrics);

        // Bookmarks keep the stored streamUrl, whatever it is.
        const auto marks = await(db->getAllMediaBookmarksMap());
        QVERIFY(marks.ok());
        QCOMPARE(marks->size(), 1);
        // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the full set
        // also shows that a bookmark carries no playlistid.
        QCOMPARE(marks->at(0).toObject().keys(),
                 (QStringList{QStringLiteral("itmchord"), QStringLiteral("itmhttp"), QStringLiteral("itmlink"),
                              QStringLiteral("itmlyrics"), QStringLiteral("media")}));
        QCOMPARE(marks->at(0).toObject().value(QStringLiteral("itmlink")).toString(), downloaded.streamUrl);
    }

    // Dragging the last of four to the top: D, A, B, C, also in the next run.
    void reorderSurvivesReopening()
    {
        const QList<Media> abcd{item(1, QStringLiteral("A")), item(2, QStringLiteral("B")),
                                item(3, QStringLiteral("C")), item(4, QStringLiteral("D"))};
        for (const Media &m : abcd)
            QVERIFY(await(db->addMediaToPlaylists(m, 6)).ok());
        QVERIFY(await(db->addMediaToPlaylists(item(50), 7)).ok()); // another playlist stays as it is
        QVERIFY(await(db->replacePlaylistMedia(6, {abcd[3], abcd[0], abcd[1], abcd[2]})).ok());
        // Closes the file and opens it again without clearing the folder, so what follows is read
        // from disk and not from anything the first provider kept.
        db.reset();
        db = std::make_unique<SQLiteDbProvider>();
        const auto back = await(db->getAllPlaylistsMedia(6));
        QVERIFY(back.ok());
        QStringList titles;
        for (const Media &m : *back)
            titles << m.title;
        QCOMPARE(titles, (QStringList{QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("B"),
                                      QStringLiteral("C")}));
        QCOMPARE(entryIds(7), (QList<qint64>{50}));
    }

    // 1,000 entries in one transaction: a failure at the 500th row leaves the
    // old order whole (nothing deleted, nothing half-inserted).
    void reorderOfAThousandIsAllOrNothing()
    {
        QList<Media> entries;
        for (int i = 1; i <= 1000; ++i)
            entries << item(i);
        for (const Media &m : entries)
            QVERIFY(await(db->addMediaToPlaylists(m, 2)).ok());
        // Runs from 1000 down to 1, so a list that was only partly replaced could not be mistaken
        // for the old order.
        QList<Media> reversed(entries.crbegin(), entries.crend());

        // A temporary trigger exists only on the connection that created it, so it works here
        // because the provider replaces entries on that same connection. ABORT undoes just the
        // failing statement and leaves the transaction open; the earlier deletes and inserts come
        // back only if the provider rolls back. In the reversed list ids 1000 to 501 go in before
        // 500 fails.
        QVERIFY(await(db->execute(QStringLiteral(
                          "CREATE TEMP TRIGGER fail_midway BEFORE INSERT ON media_playlists WHEN NEW.id = 500 "
                          "BEGIN SELECT RAISE(ABORT, 'injected'); END")))
                    .ok());
        const auto failed = await(db->replacePlaylistMedia(2, reversed));
        QVERIFY(!failed.ok());
        // Makes sure the failure is the one raised by the trigger and not some other error that
        // happens to leave the rows alone.
        QVERIFY(failed.error().message.contains(QStringLiteral("injected")));
        QCOMPARE(entryIds(2), ids(entries));

        QVERIFY(await(db->execute(QStringLiteral("DROP TRIGGER fail_midway"))).ok());
        // The same call now succeeds, which also shows that the failed attempt left no open
        // transaction behind.
        QVERIFY(await(db->replacePlaylistMedia(2, reversed)).ok());
        QCOMPARE(entryIds(2), ids(reversed));
        QCOMPARE(*await(db->getPlaylistsMediaCount(2)), 1000);
    }

    // Emptying a playlist returns the number of entries removed, here 2, and leaves the playlist
    // record in place.
    void deletePlaylistEntries()
    {
        QVERIFY(await(db->newPlaylistwithID(1, QStringLiteral("Um"), QStringLiteral("audio"))).ok());
        QVERIFY(await(db->addMediaToPlaylists(item(1), 1)).ok());
        QVERIFY(await(db->addMediaToPlaylists(item(2), 1)).ok());
        QCOMPARE(*await(db->deletePlaylistsMedia(1)), 2);
        QCOMPARE(*await(db->getPlaylistsMediaCount(1)), 0);
        QVERIFY(*await(db->isPlaylistExist(1)));
    }
};

// Needs only a core application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestLibraryTables)
#include "tst_library_tables.moc"

// The Downloads record (conversions, file names) and the downloads statements.
#include "api/Media.h"
#include "library/Downloads.h"
#include "library/MediaRows.h"
#include "library/SQLiteDbProvider.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Blocks until the future is done, then hands back its result, so a statement can be checked in
// one expression.
template <typename T>
T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

// Builds an item whose values make every mapping visible: all flags are true, so a cleared one
// shows, and downloadUrl differs from streamUrl, so a mix-up of the two shows.
Media catalogueItem(qint64 id, const QString &address)
{
    Media m;
    m.id = id;
    m.category = QStringLiteral("Sertanejo");
    m.title = QStringLiteral("Song %1").arg(id);
    m.coverPhoto = QStringLiteral("http://127.0.0.1/c.png");
    m.mediaType = QStringLiteral("audio");
    m.videoType = QStringLiteral("");
    m.description = QStringLiteral("d");
    m.downloadUrl = QStringLiteral("http://127.0.0.1/dl");
    m.streamUrl = address;
    m.canPreview = m.canDownload = m.isFree = m.http = m.userLiked = true;
    m.duration = 180000;
    m.commentsCount = 3;
    m.likesCount = 4;
    m.previewDuration = 30;
    m.viewsCount = 5;
    // Differs from every playlist number the tests pass, so a value carried over from the item
    // would be noticed.
    m.playlistId = 77;
    // One variant of each kind is filled in, so the tests can tell whether a mapping carries
    // variants over or drops them.
    m.stream_url_plus_one = QStringLiteral("http://127.0.0.1/p1.mp3");
    m.lyrics_plus_one = QStringLiteral("[00:01]la");
    m.chord_plus_one = QStringLiteral("[00:01]G");
    return m;
}

} // namespace

// The first tests exercise conversions and names with no database. The later ones each open a
// provider on a file in their own temporary folder, so they never touch the default database.
class TestDownloadsRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A download is named by its id plus the extension of the address's last path segment. The
    // rows cover where that extension is looked for and when it is dropped.
    void fileName_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mp3") << qint64(12) << QStringLiteral("http://h/a/song.mp3") << QStringLiteral("12.mp3");
        QTest::newRow("no dot") << qint64(12) << QStringLiteral("http://h/a/song") << QStringLiteral("12");
        // Only the text after the last dot is kept, so x.tar.gz gives 8123.gz and not 8123.tar.gz.
        QTest::newRow("last dot wins") << qint64(8123) << QStringLiteral("http://h/x.tar.gz")
                                       << QStringLiteral("8123.gz");
        // The dot in v1.2 belongs to a folder. Searching the whole address for the last dot would
        // wrongly yield "2/track" as the extension.
        QTest::newRow("dot in folder only") << qint64(5) << QStringLiteral("http://h/v1.2/track")
                                            << QStringLiteral("5");
        // The query holds both a dot and a slash, so it has to be cut off before the last segment
        // and its extension are looked for.
        QTest::newRow("query ignored") << qint64(5) << QStringLiteral("http://h/a.mp4?sig=x.y/z")
                                       << QStringLiteral("5.mp4");
        QTest::newRow("backslash segment") << qint64(5) << QStringLiteral("C:\\music\\a.wav")
                                           << QStringLiteral("5.wav");
        // An empty extension keeps its dot, unlike a segment with no dot at all.
        QTest::newRow("trailing dot") << qint64(5) << QStringLiteral("http://h/a.") << QStringLiteral("5.");
        // The address ends in a slash, so the last segment is empty and the id stands alone.
        QTest::newRow("no segment") << qint64(5) << QStringLiteral("http://h/") << QStringLiteral("5");
        // An extension that is not a plain word would put odd characters in a path.
        QTest::newRow("encoded separator") << qint64(5) << QStringLiteral("http://h/a.m%2F..%2Fx")
                                           << QStringLiteral("5");
        QTest::newRow("spaces") << qint64(5) << QStringLiteral("http://h/a.m p3") << QStringLiteral("5");
    }
    void fileName()
    {
        QFETCH(qint64, id);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(Downloads::fileNameFor(id, address), expected);
        // Ties the two functions together: each name that fileNameFor is expected to produce must
        // also pass isBareFileName.
        QVERIFY(Downloads::isBareFileName(expected));
    }

    // A bare name is a single path component. Anything with a slash or backslash is rejected, and
    // so are ".." and the empty string, which leaves remote addresses out as well.
    void bareFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::newRow("plain") << QStringLiteral("12.mp3") << true;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("climbs") << QStringLiteral("../x.mp3") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("windows") << QStringLiteral("a\\b") << false;
        QTest::newRow("remote address") << QStringLiteral("http://h/a.mp3") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void bareFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(Downloads::isBareFileName(name), bare);
    }

    // Turns a catalogue item into a finished download. The stream address, lyrics, chord and
    // playlist come from the arguments, not from the item.
    void mapCurrentDownloadMedia()
    {
        const Media m = catalogueItem(12, QStringLiteral("http://h/base.mp3"));
        // Time stamps are in microseconds, so the millisecond clock is multiplied by 1000.
        // Readings before and after the call bracket the value without depending on an exact time.
        const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
        const Downloads d = Downloads::mapCurrentDownloadMedia(m, QStringLiteral("http://h/plus1.mp3"),
                                                               QStringLiteral("L"), QStringLiteral("C"), 9);
        QCOMPARE(d.status, DownloadStatus::finished);
        QCOMPARE(d.id, 12);
        QCOMPARE(d.title, m.title);
        QCOMPARE(d.downloadUrl, m.streamUrl); // the item's own address, not its download_url
        QCOMPARE(d.streamUrl, QStringLiteral("http://h/plus1.mp3"));
        // The item had all of these set to true, so the mapping clears them itself. Only userLiked
        // is carried over.
        QVERIFY(!d.canPreview && !d.canDownload && !d.isFree && !d.http);
        QVERIFY(d.userLiked);
        QCOMPARE(d.previewDuration, 0);
        QCOMPARE(d.progress, 0);
        // The task id is present but empty, which differs from the unset one that fromJson leaves.
        QCOMPARE(d.taskId, std::optional<QString>(QString()));
        QVERIFY(d.timeStamp && *d.timeStamp >= before && *d.timeStamp <= QDateTime::currentMSecsSinceEpoch() * 1000);
        QCOMPARE(d.lyrics, QStringLiteral("L"));
        QCOMPARE(d.chord, QStringLiteral("C"));
        // QString treats null and empty as equal in a comparison, so isNull is tested separately.
        // The item's own plus_one values are dropped: stream and lyrics become empty strings,
        // while chord becomes null.
        QVERIFY(!d.stream_url_plus_one.isNull() && d.stream_url_plus_one.isEmpty());
        QVERIFY(!d.lyrics_plus_one.isNull() && d.lyrics_plus_one.isEmpty());
        QVERIFY(d.chord_plus_one.isNull()); // absent
        // The playlist is the argument 9, not the item's 77. The next line shows that leaving it
        // out gives no playlist rather than falling back to 77.
        QCOMPARE(d.playlistId, std::optional<qint64>(9));
        QVERIFY(!Downloads::mapCurrentDownloadMedia(m, {}, {}, {}).playlistId);
    }

    // The single and the list conversions differ on purpose in the expected values: one clears
    // isFree and http but keeps previewDuration, the other does the reverse. Both force canPreview
    // on and canDownload off, and both reset playlistId to 0.
    void mapMediaFromDownloadAndList()
    {
        Downloads d = Downloads::mapCurrentDownloadMedia(catalogueItem(3, QStringLiteral("http://h/a.mp3")),
                                                         QStringLiteral("3.mp3"), QStringLiteral("L"),
                                                         QStringLiteral("C"), 4);
        // mapCurrentDownloadMedia left these four at zero or false. Setting them lets the checks
        // below tell a cleared value from one that was never set.
        d.previewDuration = 30;
        d.isFree = true;
        d.http = true;
        d.canDownload = true;

        const Media one = Downloads::mapMediaFromDownload(d);
        QVERIFY(one.canPreview && !one.canDownload && !one.isFree && !one.http);
        QCOMPARE(one.playlistId, 0);
        QCOMPARE(one.previewDuration, 30);
        QCOMPARE(one.streamUrl, QStringLiteral("3.mp3"));
        QCOMPARE(one.lyrics, QStringLiteral("L"));

        const QList<Media> list = Downloads::mapMediaListFromDownloadList({d, d});
        QCOMPARE(list.size(), 2);
        QVERIFY(list[0].canPreview && !list[0].canDownload);
        QVERIFY(list[0].isFree && list[0].http); // kept in a queue
        QCOMPARE(list[0].previewDuration, 0);
        QCOMPARE(list[0].playlistId, 0);
    }

    // Reads a backup object, where the stream address, lyrics and chord arrive as itmlink,
    // itmlyrics and itmchord.
    void fromJsonBackupObject()
    {
        // Mixed forms are deliberate: the id is text, and numeric flags are reversed, so
        // can_preview 0 reads as true and is_free 1 as false, while the text "true" for user_liked
        // means true.
        const QJsonObject o = QJsonDocument::fromJson(
                                  "{\"id\":\"7\",\"category\":\"c\",\"title\":\"t\",\"cover_photo\":\"p\","
                                  "\"type\":\"audio\",\"video_type\":\"\",\"description\":\"d\","
                                  "\"download_url\":\"http://h/dl\",\"can_preview\":0,\"is_free\":1,"
                                  "\"user_liked\":\"true\",\"duration\":1000,\"comments_count\":1,"
                                  "\"likes_count\":2,\"preview_duration\":3,\"views_count\":4,"
                                  "\"itmlink\":\"http://h/7.mp3\",\"itmlyrics\":\"L\",\"itmchord\":\"C\"}")
                                  .object();
        const Result<Downloads> d = Downloads::fromJson(o);
        // error() is asked for only when the result failed, so the message expression is valid in
        // both cases.
        QVERIFY2(d.ok(), qPrintable(d.ok() ? QString() : d.error().message));
        QCOMPARE(d->id, 7);
        // The object has no key for http or canDownload, so these two show the defaults, which are
        // true.
        QVERIFY(d->http && d->canDownload && d->canPreview && !d->isFree && d->userLiked);
        QCOMPARE(d->streamUrl, QStringLiteral("http://h/7.mp3"));
        QCOMPARE(d->lyrics, QStringLiteral("L"));
        QCOMPARE(d->chord, QStringLiteral("C"));
        QVERIFY(!d->timeStamp && !d->taskId && !d->playlistId);
        QCOMPARE(d->status, DownloadStatus::finished);
        // A missing variant becomes an empty string here, whereas mapCurrentDownloadMedia leaves
        // chord_plus_one null.
        QVERIFY(!d->chord_plus_one.isNull() && d->chord_plus_one.isEmpty());

        // A duration that is not a number fails the whole object instead of being replaced by a
        // default.
        QJsonObject bad = o;
        bad.insert(QStringLiteral("duration"), QStringLiteral("long"));
        QVERIFY(!Downloads::fromJson(bad).ok());
        // Starts again from the good object, so the missing id is the only thing wrong.
        bad = o;
        bad.remove(QStringLiteral("id"));
        QVERIFY(!Downloads::fromJson(bad).ok());
    }

    // --- statements, against a database file of the test's own

    void roundTripAndOrder()
    {
        // Declared before the provider, so it is destroyed after it and the folder is removed only
        // once the database is closed. The other statement tests keep the same order.
        QTemporaryDir dir;
        SQLiteDbProvider db(dir.filePath(QStringLiteral("t.db")));
        Downloads older = Downloads::mapCurrentDownloadMedia(catalogueItem(1, QStringLiteral("http://h/1.mp3")),
                                                             QStringLiteral("1.mp3"), QStringLiteral("L1"),
                                                             QStringLiteral("C1"), 5);
        older.timeStamp = 1000;
        older.progress = 100;
        older.userLiked = false;
        Downloads newer = older;
        newer.id = 2;
        newer.timeStamp = 2000;
        newer.canDownload = true;
        newer.http = true;
        Downloads restored = older;
        restored.id = 3;
        restored.timeStamp.reset();
        restored.taskId.reset();
        // Inserted as 1, 3, 2 and expected back as 2, 1, 3, which matches neither insertion order
        // nor id order, so only a sort on timeStamp can pass.
        QVERIFY(await(db.addNewDownloadItem(older)).ok());
        QVERIFY(await(db.addNewDownloadItem(restored)).ok());
        QVERIFY(await(db.addNewDownloadItem(newer)).ok());

        // canDownload true is stored as 0, as the library stores every flag.
        const auto raw = await(db.query(QStringLiteral("SELECT canDownload, timeStamp, taskId FROM downloads "
                                                       "WHERE id = 2")));
        QCOMPARE(raw->first().value(QStringLiteral("canDownload")).toInt(), 0);

        const auto all = await(db.getAllDownloads());
        QVERIFY(all.ok());
        QCOMPARE(all->size(), 3);
        QCOMPARE(all->at(0).id, 2); // newest first, no time stamp last
        QCOMPARE(all->at(1).id, 1);
        QCOMPARE(all->at(2).id, 3);
        const Downloads &back = all->at(1);
        QCOMPARE(back.status, DownloadStatus::finished);
        QVERIFY(back.canPreview && back.isFree); // whatever is stored
        QCOMPARE(back.previewDuration, 0);
        // The record was saved with playlist 5, but the downloads table has no playlistId column,
        // so it does not survive the round trip.
        QVERIFY(!back.playlistId);
        QVERIFY(!back.userLiked && !back.http);
        QVERIFY(all->at(0).canDownload && all->at(0).http);
        QCOMPARE(back.timeStamp, std::optional<qint64>(1000));
        QCOMPARE(back.progress, 100);
        QCOMPARE(back.lyrics, QStringLiteral("L1"));
        QCOMPARE(back.streamUrl, QStringLiteral("1.mp3"));
        QVERIFY(!all->at(2).timeStamp && !all->at(2).taskId);
    }

    // addNewDownloadItem reports success for an id that already exists yet leaves the stored row
    // untouched. Callers that want to overwrite must use replaceDownloadItem.
    void insertOrIgnoreKeepsRowReplaceDoesNot()
    {
        QTemporaryDir dir;
        SQLiteDbProvider db(dir.filePath(QStringLiteral("t.db")));
        Downloads a = Downloads::mapCurrentDownloadMedia(catalogueItem(1, QStringLiteral("http://h/1.mp3")),
                                                         QStringLiteral("1.mp3"), {}, {});
        QVERIFY(await(db.addNewDownloadItem(a)).ok());
        Downloads b = a;
        b.title = QStringLiteral("second");
        QVERIFY(await(db.addNewDownloadItem(b)).ok());
        QCOMPARE(await(db.getAllDownloads())->first().title, a.title);
        QVERIFY(await(db.replaceDownloadItem(b)).ok());
        const auto all = await(db.getAllDownloads());
        // Still one row, so the replacement took the place of the old one and did not add a
        // second.
        QCOMPARE(all->size(), 1);
        QCOMPARE(all->first().title, QStringLiteral("second"));

        QVERIFY(*await(db.isMediainDownloads(1)));
        QVERIFY(!*await(db.isMediainDownloads(2)));
        (void)db.deleteDownloadMedia(1); // issued only: the next statement sees it
        QVERIFY(!*await(db.isMediainDownloads(1)));
    }

    // Writes text into a flag column directly, past the provider's encoding. One undecodable flag
    // makes getAllDownloads fail as a whole; the row is not skipped and no value is guessed.
    void badFlagFailsTheRead()
    {
        QTemporaryDir dir;
        SQLiteDbProvider db(dir.filePath(QStringLiteral("t.db")));
        QVERIFY(await(db.addNewDownloadItem(Downloads::mapCurrentDownloadMedia(
                          catalogueItem(1, QStringLiteral("http://h/1.mp3")), QStringLiteral("1.mp3"), {}, {})))
                    .ok());
        QVERIFY(await(db.execute(QStringLiteral("UPDATE downloads SET http = 'yes'"))).ok());
        QVERIFY(!await(db.getAllDownloads()).ok());
    }

    // Once an item is downloaded, every playlist entry that streams from its address must point to
    // the local file. Item 9 is put in playlists 1 and 2 to be changed, and item 10 in playlist 1
    // to be left alone.
    void updateAllPlaylistMediaMakesEntriesLocal()
    {
        QTemporaryDir dir;
        SQLiteDbProvider db(dir.filePath(QStringLiteral("t.db")));
        const QString address = QStringLiteral("http://h/9.mp3");
        const Media remote = catalogueItem(9, address);
        for (qint64 playlist : {1, 2}) {
            const DbStatement s = MediaRows::insertStatement(QStringLiteral("INSERT"), QStringLiteral("media_playlists"),
                                                             MediaRows::playlistsColumns(),
                                                             MediaRows::playlistRow(remote, playlist));
            QVERIFY(await(db.execute(s.sql, s.binds)).ok());
        }
        const Media other = catalogueItem(10, QStringLiteral("http://h/10.mp3"));
        const DbStatement s = MediaRows::insertStatement(QStringLiteral("INSERT"), QStringLiteral("media_playlists"),
                                                         MediaRows::playlistsColumns(),
                                                         MediaRows::playlistRow(other, 1));
        QVERIFY(await(db.execute(s.sql, s.binds)).ok());

        Downloads d = Downloads::mapCurrentDownloadMedia(remote, address, QStringLiteral("L"), QStringLiteral("C"), 1);
        // The address now lives in downloadUrl and streamUrl holds the bare file name, so the
        // original address has to be passed separately below to find the entries.
        d.downloadUrl = address;
        d.streamUrl = QStringLiteral("9.mp3");
        const auto changed = await(db.updateAllPlaylistMedia(Downloads::mapMediaFromDownload(d), address));
        QVERIFY(changed.ok());
        // The result is the number of rows changed: both entries of item 9.
        QCOMPARE(*changed, 2);
        // Rowid order is insertion order, so rows 0 and 1 are item 9 in playlists 1 and 2, and row
        // 2 is item 10.
        const auto rows = await(db.query(QStringLiteral("SELECT id, playlistId, streamUrl, downloadUrl, http, "
                                                        "canPreview, lyrics FROM media_playlists ORDER BY rowid")));
        QCOMPARE(rows->size(), 3);
        for (int i = 0; i < 2; ++i) {
            const DbRow &r = rows->at(i);
            QCOMPARE(r.value(QStringLiteral("streamUrl")).toString(), QStringLiteral("9.mp3"));
            QCOMPARE(r.value(QStringLiteral("downloadUrl")).toString(), address);
            QCOMPARE(r.value(QStringLiteral("http")).toInt(), 1); // false
            // Stored 1 means false, although mapMediaFromDownload hands over canPreview as true,
            // so the update does not take this flag from the media it is given.
            QCOMPARE(r.value(QStringLiteral("canPreview")).toInt(), 1);
            QCOMPARE(r.value(QStringLiteral("lyrics")).toString(), QStringLiteral("L"));
            QCOMPARE(r.value(QStringLiteral("playlistId")).toInt(), i + 1); // kept
        }
        QCOMPARE(rows->at(2).value(QStringLiteral("streamUrl")).toString(), QStringLiteral("http://h/10.mp3"));
    }

    // Checks the reduced form of a download used for backups, whose itm keys are the ones fromJson
    // reads.
    void backupProjection()
    {
        QTemporaryDir dir;
        SQLiteDbProvider db(dir.filePath(QStringLiteral("t.db")));
        Downloads d = Downloads::mapCurrentDownloadMedia(catalogueItem(4, QStringLiteral("http://h/4.mp3")),
                                                         QStringLiteral("4.mp3"), QStringLiteral("L"),
                                                         QStringLiteral("C"));
        // Gives downloadUrl and streamUrl different values, so the itmlink check below shows that
        // the backup holds the remote address and not the local file name.
        d.downloadUrl = QStringLiteral("http://h/4.mp3");
        QVERIFY(await(db.addNewDownloadItem(d)).ok());
        const auto map = await(db.getAllDownloadsMap());
        QVERIFY(map.ok());
        QCOMPARE(map->size(), 1);
        const QVariantMap o = map->first();
        // QVariantMap returns its keys sorted, so the expected list is alphabetical. Comparing the
        // full list also catches an extra key.
        QCOMPARE(o.keys(), (QStringList{QStringLiteral("itmchord"), QStringLiteral("itmhttp"), QStringLiteral("itmlink"),
                                        QStringLiteral("itmlyrics"), QStringLiteral("media")}));
        QCOMPARE(o.value(QStringLiteral("media")).toLongLong(), 4);
        QCOMPARE(o.value(QStringLiteral("itmhttp")).toInt(), 1); // raw: a downloaded file
        QCOMPARE(o.value(QStringLiteral("itmlink")).toString(), QStringLiteral("http://h/4.mp3"));
        QCOMPARE(o.value(QStringLiteral("itmlyrics")).toString(), QStringLiteral("L"));
        QCOMPARE(o.value(QStringLiteral("itmchord")).toString(), QStringLiteral("C"));
    }
};

// The tests need only a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(TestDownloadsRecords)
#include "tst_downloads_records.moc"

// Backup and restore of the library: round trips by kind, replacement, removal.
#include "ServerChecks.h"
#include "ServerHarness.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// The round trip and the malformed requests use this account; the tests of kinds and removal use
// the other, so neither disturbs the stored lists of the first.
const QString kUser = QStringLiteral("patricia.souza@example.com");
const QString kOther = QStringLiteral("beatriz.nunes@example.com");

// The lists travel as JSON text inside a string field, not as nested arrays, so they are
// serialised here before the request is built.
QString text(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// One item as a client backs it up. A negative playlist leaves the playlistid key out, as
// bookmarks and downloads do; lyrics and chord that are not given are sent as null, with their
// keys present.
QJsonObject entry(int media, int playlist, int http, const QJsonValue &link, const QJsonValue &lyrics = QJsonValue(),
                  const QJsonValue &chord = QJsonValue())
{
    QJsonObject o{{QStringLiteral("media"), media}, {QStringLiteral("itmhttp"), http}, {QStringLiteral("itmlink"), link},
                  {QStringLiteral("itmlyrics"), lyrics}, {QStringLiteral("itmchord"), chord}};
    if (playlist >= 0)
        o.insert(QStringLiteral("playlistid"), playlist);
    return o;
}

} // namespace

// All cases share one running server, and what they store stays there, so the order of the slots
// counts. playlistsRoundTrip() expects the second account to have no playlists and must run before
// kindsAreKeptApartAndEntriesRemoved(), which gives it some. Each case writes through backup() and
// reads the result back through sync().
class TestServerBackup : public QObject
{
    Q_OBJECT

    ServerHarness server;

    // Returns only the body of the reply; backup() returns the whole reply, so that its status
    // code can be tested too.
    QJsonObject sync(const QString &email, const QString &kind) const
    {
        return server.post(QStringLiteral("syncmedia"), {{QStringLiteral("email"), email}, {QStringLiteral("type"), kind}}, false).json;
    }
    ServerHarness::Reply backup(const QJsonObject &data) const { return server.post(QStringLiteral("backupmedia"), data, false); }

private Q_SLOTS:
    // These cases speak the e-mail rule of older clients; the token is tested with the accounts.
    void initTestCase() { QVERIFY2(server.start({QStringLiteral("--allow-email-only")}), qPrintable(server.error())); }
    void cleanupTestCase() { server.stop(); }

    void playlistsRoundTrip()
    {
        const QJsonArray playlists{QJsonObject{{QStringLiteral("playlistid"), 11}, {QStringLiteral("type"), QStringLiteral("audio")}, {QStringLiteral("name"), QStringLiteral("Culto de domingo")}},
                                   QJsonObject{{QStringLiteral("playlistid"), 12}, {QStringLiteral("type"), QStringLiteral("audio")}, {QStringLiteral("name"), QStringLiteral("Ensaio")}}};
        // Nothing is fetched from this address. It only has to come back unchanged, as the link of
        // a downloaded item.
        const QString downloaded = QStringLiteral("http://127.0.0.1:1/media/audio/2/k-2.mp3");
        // Three items belong to playlist 11 and one to 12. They cover a plain link, a download
        // with lyrics and chords, an unknown id and a null link.
        const QJsonArray media{entry(2, 11, 0, QStringLiteral("http://x/stream")),
                               entry(9, 11, 1, downloaded, QStringLiteral("[00:01.00]la"), QStringLiteral("[00:01.00]G")),
                               entry(987654, 11, 0, QStringLiteral("gone")), // no longer in the catalogue
                               entry(14, 12, 0, QJsonValue())};
        const auto r = backup({{QStringLiteral("email"), kUser}, {QStringLiteral("type"), QStringLiteral("playlist")},
                               {QStringLiteral("playlists"), text(playlists)}, {QStringLiteral("playlistmedia"), text(media)}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json.value(QStringLiteral("status")).toString(), QStringLiteral("success"));

        const QJsonObject restored = sync(kUser, QStringLiteral("playlist"));
        const QJsonArray lists = restored.value(QStringLiteral("playlists")).toArray();
        QCOMPARE(lists.size(), 2);
        // Lists are read by position, so the order of the backup must survive as well as the
        // content.
        QCOMPARE(lists[0].toObject().value(QStringLiteral("playlistid")).toInt(), 11);
        QCOMPARE(lists[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Culto de domingo"));
        QCOMPARE(lists[1].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("audio"));
        const QJsonArray items = restored.value(QStringLiteral("media")).toArray();
        // Four went in and 987654 drops out; the rest of the backup is still accepted, as the
        // success status above shows.
        QCOMPARE(items.size(), 3); // in backup order, the unknown item left out
        QCOMPARE(items[0].toObject().value(QStringLiteral("id")).toInt(), 2);
        QCOMPARE(items[1].toObject().value(QStringLiteral("id")).toInt(), 9);
        QCOMPARE(items[2].toObject().value(QStringLiteral("id")).toInt(), 14);
        for (const QJsonValue &v : items) {
            const QJsonObject o = v.toObject();
            // The catalogue keys of the item, plus what was backed up.
            QVERIFY2(ServerChecks::media(o).isEmpty(), qPrintable(ServerChecks::media(o)));
            // The first item was saved with a link to another host, so this shows that stream
            // comes from the catalogue and not from the backup.
            QVERIFY(o.value(QStringLiteral("stream")).toString().startsWith(server.base()));
            // The keys must exist even where their value is null, as itmlyrics is for items 2 and
            // 14.
            for (const char *k : {"itmhttp", "itmlink", "itmlyrics", "itmchord", "playlistid"})
                QVERIFY2(o.contains(QLatin1String(k)), k);
        }
        // The download is the one item with every optional field filled, so its values are
        // compared one by one.
        const QJsonObject dl = items[1].toObject();
        QCOMPARE(dl.value(QStringLiteral("itmhttp")).toInt(), 1);
        QCOMPARE(dl.value(QStringLiteral("itmlink")).toString(), downloaded);
        QCOMPARE(dl.value(QStringLiteral("itmchord")).toString(), QStringLiteral("[00:01.00]G"));
        QCOMPARE(dl.value(QStringLiteral("playlistid")).toInt(), 11);
        // isNull() is false for a missing key, so this tells a stored null from a field that was
        // lost.
        QVERIFY(items[2].toObject().value(QStringLiteral("itmlink")).isNull()); // NULL stays null

        // A new backup replaces the old one.
        backup({{QStringLiteral("email"), kUser}, {QStringLiteral("type"), QStringLiteral("playlist")},
                {QStringLiteral("playlists"), text({playlists[1]})}, {QStringLiteral("playlistmedia"), text({entry(14, 12, 0, QStringLiteral("s"))})}});
        // The second backup held only playlist 12 with item 14. A merge with the first would leave
        // two lists and more than one item.
        const QJsonObject again = sync(kUser, QStringLiteral("playlist"));
        QCOMPARE(again.value(QStringLiteral("playlists")).toArray().size(), 1);
        QCOMPARE(again.value(QStringLiteral("media")).toArray().size(), 1);
        // Other users see nothing of it.
        QVERIFY(sync(kOther, QStringLiteral("playlist")).value(QStringLiteral("playlists")).toArray().isEmpty());
        QVERIFY(sync(kOther, QStringLiteral("playlist")).value(QStringLiteral("media")).toArray().isEmpty());
    }

    void kindsAreKeptApartAndEntriesRemoved()
    {
        // Id 4 goes into both kinds with different links, so that removing it from one can show
        // whether the other is affected.
        QCOMPARE(backup({{QStringLiteral("email"), kOther}, {QStringLiteral("type"), QStringLiteral("bookmarks")},
                         {QStringLiteral("bookmarks"), text({entry(3, -1, 0, QStringLiteral("a")), entry(4, -1, 0, QStringLiteral("b"))})}})
                     .json.value(QStringLiteral("status")).toString(),
                 QStringLiteral("success"));
        QCOMPARE(backup({{QStringLiteral("email"), kOther}, {QStringLiteral("type"), QStringLiteral("downloads")},
                         {QStringLiteral("downloads"), text({entry(4, -1, 1, QStringLiteral("file-link"))})}})
                     .json.value(QStringLiteral("status")).toString(),
                 QStringLiteral("success"));
        QCOMPARE(sync(kOther, QStringLiteral("bookmarks")).value(QStringLiteral("media")).toArray().size(), 2);
        // The playlists key belongs to the playlist kind alone; the other kinds answer with media
        // only.
        QVERIFY(!sync(kOther, QStringLiteral("bookmarks")).contains(QStringLiteral("playlists")));
        QCOMPARE(sync(kOther, QStringLiteral("downloads")).value(QStringLiteral("media")).toArray().size(), 1);

        // The meaning of itmid depends on the kind: a media id for bookmarks, a playlist id for
        // playlists.
        auto remove = [&](const QString &kind, int id) {
            return server.post(QStringLiteral("deletemediabackup"), {{QStringLiteral("email"), kOther}, {QStringLiteral("type"), kind}, {QStringLiteral("itmid"), id}}, false).json;
        };
        QCOMPARE(remove(QStringLiteral("bookmarks"), 4).value(QStringLiteral("status")).toString(), QStringLiteral("success"));
        const QJsonArray left = sync(kOther, QStringLiteral("bookmarks")).value(QStringLiteral("media")).toArray();
        QCOMPARE(left.size(), 1);
        // The count alone could hide the removal of the wrong bookmark, so the id of the survivor
        // is checked.
        QCOMPARE(left[0].toObject().value(QStringLiteral("id")).toInt(), 3);
        QCOMPARE(sync(kOther, QStringLiteral("downloads")).value(QStringLiteral("media")).toArray().size(), 1); // other kind untouched

        // Removing a playlist takes its entries with it.
        backup({{QStringLiteral("email"), kOther}, {QStringLiteral("type"), QStringLiteral("playlist")},
                {QStringLiteral("playlists"), text({QJsonObject{{QStringLiteral("playlistid"), 5}, {QStringLiteral("type"), QStringLiteral("audio")}, {QStringLiteral("name"), QStringLiteral("P")}},
                                                    QJsonObject{{QStringLiteral("playlistid"), 6}, {QStringLiteral("type"), QStringLiteral("audio")}, {QStringLiteral("name"), QStringLiteral("Q")}}})},
                {QStringLiteral("playlistmedia"), text({entry(1, 5, 0, QStringLiteral("x")), entry(2, 6, 0, QStringLiteral("y"))})}});
        // Playlist 5 held media 1 and playlist 6 held media 2, so one list and one item must
        // remain.
        remove(QStringLiteral("playlist"), 5);
        const QJsonObject after = sync(kOther, QStringLiteral("playlist"));
        QCOMPARE(after.value(QStringLiteral("playlists")).toArray().size(), 1);
        QCOMPARE(after.value(QStringLiteral("media")).toArray().size(), 1);
        // The item left belongs to playlist 6; the entry of the removed list is the one that went.
        QCOMPARE(after.value(QStringLiteral("media")).toArray()[0].toObject().value(QStringLiteral("playlistid")).toInt(), 6);
    }

    // Each row is one request with the status code it must get; the test function runs once per
    // row.
    void malformedBackupsAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<int>("status");
        // A valid request except for its missing list. with() copies it and adds one field, so
        // each row built that way has a single thing wrong.
        const QJsonObject base{{QStringLiteral("email"), kUser}, {QStringLiteral("type"), QStringLiteral("bookmarks")}};
        auto with = [&](const QString &k, const QJsonValue &v) {
            QJsonObject o = base;
            o.insert(k, v);
            return o;
        };
        QTest::newRow("list is not JSON") << with(QStringLiteral("bookmarks"), QStringLiteral("[{")) << 400;
        // Valid JSON is not enough: the outer value must be an array, its entries objects, and the
        // media id a number.
        QTest::newRow("list is an object") << with(QStringLiteral("bookmarks"), QStringLiteral("{}")) << 400;
        QTest::newRow("entry not an object") << with(QStringLiteral("bookmarks"), QStringLiteral("[1]")) << 400;
        QTest::newRow("media id is text") << with(QStringLiteral("bookmarks"), QStringLiteral("[{\"media\":\"x\"}]")) << 400;
        // base goes in unchanged, so the bookmarks kind arrives without its bookmarks list.
        QTest::newRow("list missing") << base << 400;
        QTest::newRow("unknown kind") << QJsonObject{{QStringLiteral("email"), kUser}, {QStringLiteral("type"), QStringLiteral("videos")}} << 400;
        // The text "null" as e-mail means signed out. The request is well formed, so the code is
        // 200 and only the body says error.
        QTest::newRow("signed out") << QJsonObject{{QStringLiteral("email"), QStringLiteral("null")}, {QStringLiteral("type"), QStringLiteral("bookmarks")}, {QStringLiteral("bookmarks"), QStringLiteral("[]")}} << 200;
    }
    void malformedBackupsAreRefused()
    {
        // The names must match the columns declared in the data function.
        QFETCH(QJsonObject, data);
        QFETCH(int, status);
        const QJsonObject before = sync(kUser, QStringLiteral("playlist"));
        const auto r = backup(data);
        QCOMPARE(r.status, status);
        // Even a refusal with 400 carries a JSON body whose status field reads error.
        QVERIFY(r.isJson);
        QCOMPARE(r.json.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
        QCOMPARE(sync(kUser, QStringLiteral("playlist")), before); // nothing half-written
    }
};

// Runs on a core application without a display; the moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_server_backup.moc"

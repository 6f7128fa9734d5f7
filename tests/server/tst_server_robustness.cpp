// Bad requests, load, and the media files (ranges, resumed downloads, types).
#include "ServerHarness.h"

#include <httplib.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// One server runs for the whole class, so what a test writes, such as a view count, is still there
// for the tests after it. Checks on such values therefore compare with a reading taken earlier in
// the same test.
class TestServerRobustness : public QObject
{
    Q_OBJECT

    ServerHarness server;

    // Tells a refused request from a server that has died or hung: a plain request has to come
    // back with a filled-in shape, not just a status. Called after each bad body and after the
    // load test.
    bool stillAnswers() const
    {
        const auto r = server.post(QStringLiteral("discover"), {{QStringLiteral("email"), QStringLiteral("null")}}, false);
        return r.status == 200 && r.json.value(QStringLiteral("latest_audios")).isArray();
    }

    // Reads from disk, past the server, to give the tests an independent copy to compare bodies
    // with. A file that can't be opened gives an empty array, the same as an empty file.
    QByteArray file(const QString &rel) const
    {
        QFile f(ServerHarness::dataDir() + QStringLiteral("/media/") + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The result is relative to the media folder, so it fits both file() and a "/media/" URL.
    // Directory order is not fixed, so a test may not count on which match it gets. Nothing found
    // gives an empty string, which callers check before going on.
    QString firstFile(const QString &sub, const QString &suffix) const
    {
        QDirIterator it(ServerHarness::dataDir() + QStringLiteral("/media/") + sub, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (p.endsWith(suffix))
                return QDir(ServerHarness::dataDir() + QStringLiteral("/media")).relativeFilePath(p);
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.error())); }
    void cleanupTestCase()
    {
        // The log is checked after stop(), because the word looked for belongs to the shutdown
        // itself.
        server.stop();
        QVERIFY(server.log().contains(u"stopped")); // a clean stop on SIGTERM
    }

    // Three kinds of refusal: a body that can't be parsed or has the wrong shape (400), a path or
    // method that doesn't fit (404, 405), and a body too large (413).
    void badRequestsAreRefusedWithJson_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("not JSON") << QStringLiteral("/tonvela/discover") << QByteArray("hello") << 400;
        QTest::newRow("truncated JSON") << QStringLiteral("/tonvela/search") << QByteArray("{\"data\": {\"query\": ") << 400;
        QTest::newRow("empty body") << QStringLiteral("/tonvela/fetch_media") << QByteArray() << 400;
        QTest::newRow("array") << QStringLiteral("/tonvela/discover") << QByteArray("[]") << 400;
        QTest::newRow("no data") << QStringLiteral("/tonvela/discover") << QByteArray("{\"email\":\"null\"}") << 400;
        QTest::newRow("data not an object") << QStringLiteral("/tonvela/discover") << QByteArray("{\"data\":\"x\"}") << 400;
        QTest::newRow("page is an object") << QStringLiteral("/tonvela/fetch_media") << QByteArray("{\"data\":{\"page\":{}}}") << 400;
        // A number, but not a whole one. Cutting 1.5 down to 1 would quietly serve a page nobody
        // asked for.
        QTest::newRow("page is a fraction") << QStringLiteral("/tonvela/fetch_media") << QByteArray("{\"data\":{\"page\":1.5}}") << 400;
        QTest::newRow("negative page") << QStringLiteral("/tonvela/fetch_media") << QByteArray("{\"data\":{\"page\":-1}}") << 400;
        QTest::newRow("media is text") << QStringLiteral("/tonvela/update_media_total_views") << QByteArray("{\"data\":{\"media\":\"abc\"}}") << 400;
        QTest::newRow("email is a number") << QStringLiteral("/tonvela/loginUser") << QByteArray("{\"data\":{\"email\":5,\"password\":\"x\"}}") << 400;
        // The same endpoint answers 200 in twoHundredParallelRequests, where the body has "media"
        // as well as "id".
        QTest::newRow("missing field") << QStringLiteral("/tonvela/loadcomments") << QByteArray("{\"data\":{\"id\":0}}") << 400;
        QTest::newRow("query is a list") << QStringLiteral("/tonvela/search") << QByteArray("{\"data\":{\"query\":[1]}}") << 400;
        QTest::newRow("unknown endpoint") << QStringLiteral("/tonvela/dropEverything") << QByteArray("{\"data\":{}}") << 404;
        QTest::newRow("case matters") << QStringLiteral("/tonvela/Discover") << QByteArray("{\"data\":{}}") << 404;
        // The path exists, as the load test reads it with GET, so the answer is 405 and not the
        // 404 of an unknown name.
        QTest::newRow("GET endpoint posted") << QStringLiteral("/tonvela/fetch_categories") << QByteArray("{\"data\":{}}") << 405;
        // 10,485,760 letters "a" are not JSON either, so getting 413 instead of 400 shows that
        // size is judged before the content.
        QTest::newRow("10 MB") << QStringLiteral("/tonvela/discover") << QByteArray(10 * 1024 * 1024, 'a') << 413;
        // The JSON around it is well formed; the bytes 0xFF and 0xFE never occur in valid UTF-8,
        // so the refusal has to come from the encoding.
        QTest::newRow("invalid UTF-8") << QStringLiteral("/tonvela/search") << QByteArray("{\"data\":{\"query\":\"\xff\xfe\"}}") << 400;
    }
    void badRequestsAreRefusedWithJson()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const auto r = server.postRaw(path, body, "text/plain; charset=utf-8");
        QCOMPARE(r.status, status);
        // On failure the first 200 bytes of the answer are printed, enough to recognise an HTML or
        // plain text error page.
        QVERIFY2(r.isJson, r.body.left(200).constData());
        QVERIFY(r.header("Content-Type").startsWith(u"application/json"));
        if (status >= 400) {
            QCOMPARE(r.json.value(QStringLiteral("status")).toString(), QStringLiteral("error"));
            QVERIFY(!r.json.value(QStringLiteral("message")).toString().isEmpty());
        }
        // Asked after each row, so a body that brings the server down is blamed on its own row and
        // not on the next one.
        QVERIFY(stillAnswers());
    }

    // The JSON sent is the same in each row and just the declared type changes, so the type must
    // not decide how the body is read. That includes the form type, whose bodies normally hold
    // key=value pairs.
    void bothSendingStylesAreRead_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("style A") << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("style B") << QByteArray("application/json");
        QTest::newRow("form type") << QByteArray("application/x-www-form-urlencoded");
    }
    void bothSendingStylesAreRead()
    {
        QFETCH(QByteArray, contentType);
        const auto r = server.postRaw(QStringLiteral("/tonvela/search"), QByteArray("{\"data\":{\"query\":\"luar\",\"offset\":0}}"), contentType.constData());
        QCOMPARE(r.status, 200);
        // Status 200 alone would not show that the query was read; matches for it do.
        QVERIFY(!r.json.value(QStringLiteral("media")).toArray().isEmpty());
    }

    // The threads wait at a gate and are let go together. i % 5 gives each of the five kinds of
    // request 40 clients, so 40 writes to one counter run among 160 other requests, and a lost
    // update shows up in the final count.
    void twoHundredParallelRequests()
    {
        constexpr int kClients = 200;
        const int media = 11;
        // The count is read through the endpoint that raises it. This call's own view is already
        // in viewsBefore.
        const int viewsBefore = server.post(QStringLiteral("update_media_total_views"), {{QStringLiteral("media"), media}}).json.value(QStringLiteral("views_count")).toInt();
        std::mutex m;
        std::condition_variable go;
        bool ready = false;
        std::atomic<int> ok{0}, views{0};
        std::vector<std::thread> threads;
        // The loop counter is captured by value because it moves on while the threads start. The
        // rest is captured by reference, which holds because the threads are joined before these
        // locals go away.
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back([&, i] {
                {
                    std::unique_lock lock(m);
                    // The predicate covers spurious wake-ups, and also a thread that gets here
                    // after notify_all(): it finds ready set and doesn't wait.
                    go.wait(lock, [&] { return ready; });
                }
                // A client for each thread means a connection for each thread. The long timeouts
                // leave room for requests that have to queue behind the others.
                httplib::Client c("127.0.0.1", server.port());
                c.set_connection_timeout(30, 0);
                c.set_read_timeout(60, 0);
                auto request = [&]() -> httplib::Result {
                    switch (i % 5) {
                    case 0: return c.Post("/tonvela/discover", "{\"data\":{\"email\":\"null\"}}", "application/json");
                    case 1: return c.Post("/tonvela/search", "{\"data\":{\"query\":\"amor\",\"offset\":0}}", "text/plain");
                    // Counted before sending, so views is the number of attempts. It is used after
                    // the check that all the clients got a good answer, when attempts and
                    // successes are the same.
                    case 2: views++; return c.Post("/tonvela/update_media_total_views", "{\"data\":{\"media\":11}}", "text/plain");
                    case 3: return c.Get("/tonvela/fetch_categories");
                    default: return c.Post("/tonvela/loadcomments", "{\"data\":{\"id\":0,\"media\":1}}", "text/plain");
                    }
                };
                const httplib::Result r = request();
                // A failed connection gives a Result that tests false and must not be
                // dereferenced. The first character is a cheap sign of a JSON object.
                if (r && r->status == 200 && !r->body.empty() && r->body.front() == '{')
                    ok++;
            });
        {
            // Set under the mutex, or a thread that has just seen ready as false could go to sleep
            // after the notification and wait forever.
            std::lock_guard lock(m);
            ready = true;
        }
        go.notify_all();
        // Joined before the first check, because a failing QCOMPARE returns from the function, and
        // destroying a thread that is still joinable ends the program.
        for (auto &t : threads)
            t.join();
        QCOMPARE(ok.load(), kClients);
        // Every concurrent write counted exactly once.
        const int viewsAfter = server.post(QStringLiteral("update_media_total_views"), {{QStringLiteral("media"), media}}).json.value(QStringLiteral("views_count")).toInt();
        // The last reading adds a view of its own, hence the 1. From 10 before, 40 writes and this
        // call give 51.
        QCOMPARE(viewsAfter, viewsBefore + views.load() + 1);
        QVERIFY(stillAnswers());
    }

    void rangesServeTheRightBytes()
    {
        const QString rel = firstFile(QStringLiteral("audio"), QStringLiteral(".mp3"));
        QVERIFY(!rel.isEmpty());
        const QByteArray whole = file(rel);
        // Long enough for the middle range and the last 100 bytes to lie inside the file without
        // overlapping.
        QVERIFY(whole.size() > 10000);
        const QString path = QStringLiteral("/media/") + rel;

        const auto full = server.get(path);
        QCOMPARE(full.status, 200);
        QCOMPARE(full.header("Content-Type"), QStringLiteral("audio/mpeg"));
        QCOMPARE(full.header("Accept-Ranges"), QStringLiteral("bytes"));
        QCOMPARE(full.body, whole);

        // Both ends of a range are inclusive, so 1000-1999 is 1000 bytes, the same as mid(1000,
        // 1000).
        const auto part = server.get(path, {{"Range", "bytes=1000-1999"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.header("Content-Range"), QStringLiteral("bytes 1000-1999/%1").arg(whole.size()));
        QCOMPARE(part.body, whole.mid(1000, 1000));

        // With no start, the number is a length counted back from the end of the file.
        const auto tail = server.get(path, {{"Range", "bytes=-100"}});
        QCOMPARE(tail.status, 206);
        QCOMPARE(tail.body, whole.right(100));

        // An end past the file is cut to the last byte instead of being refused.
        const auto overlong = server.get(path, {{"Range", "bytes=100-999999999"}});
        QCOMPARE(overlong.status, 206);
        QCOMPARE(overlong.body, whole.mid(100));

        const auto beyond = server.get(path, {{"Range", "bytes=999999999-"}});
        QCOMPARE(beyond.status, 416);
        QCOMPARE(beyond.header("Content-Range"), QStringLiteral("bytes */%1").arg(whole.size()));
    }

    void aDownloadResumedFromTheMiddleIsTheSameFile()
    {
        const QString rel = firstFile(QStringLiteral("videos"), QStringLiteral(".mp4"));
        QVERIFY(!rel.isEmpty());
        const QByteArray whole = file(rel);
        // Stop the transfer part-way, as a paused download does, then ask for the rest.
        QByteArray got;
        httplib::Client c("127.0.0.1", server.port());
        // Returning false makes the client drop the transfer. Data comes in pieces, so got can end
        // somewhat past the half. A transfer dropped this way counts as failed, so what is judged
        // is got.
        const auto first = c.Get(QString(QStringLiteral("/media/") + rel).toStdString(), [&](const char *data, size_t len) {
            got.append(data, qsizetype(len));
            return got.size() < whole.size() / 2;
        });
        // If the whole file had arrived before the stop, the next request would start past its end
        // and test nothing about resuming.
        QVERIFY(got.size() >= whole.size() / 2 && got.size() < whole.size());
        // got holds bytes 0 to size - 1, so the next one wanted has the index got.size(): after
        // 600 bytes the header is "bytes=600-".
        const auto rest = server.get(QStringLiteral("/media/") + rel, {{"Range", "bytes=" + std::to_string(got.size()) + "-"}});
        QCOMPARE(rest.status, 206);
        // One byte repeated or skipped at the seam would make this differ.
        QCOMPARE(got + rest.body, whole);
        QCOMPARE(rest.header("Content-Type"), QStringLiteral("video/mp4"));
    }

    void mediaTypesAndPaths_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("type");
        QTest::newRow("cover") << QStringLiteral("covers") << QStringLiteral(".jpg") << QStringLiteral("image/jpeg");
        QTest::newRow("hls playlist") << QStringLiteral("videos") << QStringLiteral(".m3u8") << QStringLiteral("application/vnd.apple.mpegurl");
        QTest::newRow("hls segment") << QStringLiteral("videos") << QStringLiteral(".ts") << QStringLiteral("video/mp2t");
        QTest::newRow("dash manifest") << QStringLiteral("videos") << QStringLiteral(".mpd") << QStringLiteral("application/dash+xml");
    }
    void mediaTypesAndPaths()
    {
        QFETCH(QString, sub);
        QFETCH(QString, suffix);
        QFETCH(QString, type);
        const QString rel = firstFile(sub, suffix);
        QVERIFY(!rel.isEmpty());
        const auto r = server.get(QStringLiteral("/media/") + rel);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.header("Content-Type"), type);
        // Playlists and manifests are compared byte for byte too, so they have to be sent just as
        // they are stored.
        QCOMPARE(r.body, file(rel));
    }

    // The first three paths lead to the database beside the media folder, the third with its dots
    // percent-encoded. The last is an ordinary missing file: forbidden and missing paths get the
    // same 404, so the answer doesn't tell them apart.
    void nothingOutsideTheMediaFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot dot") << QStringLiteral("/media/../tonvela-server.db");
        QTest::newRow("nested dot dot") << QStringLiteral("/media/audio/../../tonvela-server.db");
        QTest::newRow("encoded dot dot") << QStringLiteral("/media/%2e%2e/tonvela-server.db");
        QTest::newRow("hidden file") << QStringLiteral("/media/live/1/.recipe");
        QTest::newRow("absolute") << QStringLiteral("/media//etc/passwd");
        QTest::newRow("missing") << QStringLiteral("/media/audio/none.mp3");
    }
    void nothingOutsideTheMediaFolder()
    {
        QFETCH(QString, path);
        httplib::Client c("127.0.0.1", server.port());
        const auto r = c.Get(path.toStdString());
        QVERIFY(r);
        QCOMPARE(r->status, 404);
        // An SQLite database file begins with the text "SQLite format 3", so finding the word
        // would mean that the file's content got out.
        QVERIFY(r->body.find("SQLite") == std::string::npos);
    }

    void liveChannelsSlideWithTheClock()
    {
        const QJsonArray live = server.post(QStringLiteral("discover"), {{QStringLiteral("email"), QStringLiteral("null")}}, false)
                                    .json.value(QStringLiteral("livestreams")).toArray();
        QVERIFY(!live.isEmpty());
        const QString source = live.first().toObject().value(QStringLiteral("source")).toString();
        // The source is a full URL, while get() is given a path, so the base is checked and then
        // cut off.
        QVERIFY(source.startsWith(server.base()));
        const auto playlist = server.get(source.mid(server.base().size()));
        QCOMPARE(playlist.status, 200);
        QCOMPARE(playlist.header("Content-Type"), QStringLiteral("application/vnd.apple.mpegurl"));
        const QString text = QString::fromUtf8(playlist.body);
        QVERIFY(text.startsWith(u"#EXTM3U"));
        QVERIFY(text.contains(u"#EXT-X-MEDIA-SEQUENCE:"));
        // The end tag would tell a player that the list is complete, and it would stop reloading
        // it.
        QVERIFY(!text.contains(u"#EXT-X-ENDLIST")); // live: no end
        int segments = 0;
        for (const QString &line : text.split(u'\n'))
            if (line.startsWith(u"/media/")) {
                // A sliding list must not name a segment that can no longer be fetched, so each
                // one listed is requested.
                QCOMPARE(server.get(line).status, 200);
                ++segments;
            }
        // Also keeps the loop from passing on a list with no segments in it.
        QVERIFY(segments >= 3);
    }
};

QTEST_GUILESS_MAIN(TestServerRobustness)
#include "tst_server_robustness.moc"

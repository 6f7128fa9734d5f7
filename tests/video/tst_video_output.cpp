// The real video output (Qt Multimedia over GStreamer) against tonvela-server
// on loopback: the service's MP4, HLS and DASH videos and a downloaded MP4
// give frames that are not blank and move on; a broken address, a 404 and an
// HLS playlist whose segments are missing end in the error text, never hang.
// Leaving a DASH video while its pieces download never crashes.
#include "ServerHarness.h"
#include "support/LoopbackServer.h"
#include "video/QtVideoOutput.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace {

// The first file under the seeded videos whose name matches.
QString seeded(const QString &pattern)
{
    // QDirIterator does not sort, so which of several matches comes first is up to the file
    // system. No match gives an empty string, which the tests check for.
    QDirIterator it(ServerHarness::dataDir() + QStringLiteral("/media/videos"), {pattern}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QString mediaPath(const QString &file)
{
    // Turns a file path into the server's path for it: "/srv/data/media/videos/3/index.mpd"
    // becomes "/media/videos/3/index.mpd".
    return file.mid(file.indexOf(QStringLiteral("/media/")));
}

// Mean brightness spread: a blank or single-colour frame has next to none.
double spread(const QImage &image)
{
    // The fixed 64 by 36 size makes the result comparable between videos of different sizes.
    const QImage small = image.convertToFormat(QImage::Format_Grayscale8).scaled(64, 36);
    double sum = 0, squares = 0;
    const int n = small.width() * small.height();
    for (int y = 0; y < small.height(); ++y) {
        const uchar *row = small.constScanLine(y);
        for (int x = 0; x < small.width(); ++x) {
            sum += row[x];
            squares += double(row[x]) * row[x];
        }
    }
    const double mean = sum / n;
    // The variance, as the mean of the squares less the square of the mean. Half the pixels at 100
    // and half at 120 give 12200 - 12100 = 100; a single grey gives 0.
    return squares / n - mean * mean;
}

// Mean grey change per pixel, from 0 for equal pictures to 255 for black against white. Both are
// scaled to the same size so that pixels pair up: 100 of the 2304 pixels changing by 50 give 5000
// / 2304, about 2.2.
double difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8).scaled(64, 36);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(64, 36);
    double total = 0;
    for (int r = 0; r < x.height(); ++r) {
        for (int c = 0; c < x.width(); ++c)
            total += qAbs(int(x.constScanLine(r)[c]) - int(y.constScanLine(r)[c]));
    }
    return total / (x.width() * x.height());
}

// Plays one source and keeps its first and latest pictures, each with the output's position at
// that moment. The sink is declared before the output, so it is destroyed after the output that
// draws into it.
struct Playing
{
    QVideoSink sink;
    QtVideoOutput output;
    QImage first;
    QImage latest;
    // Stays -1 until a picture has arrived.
    qint64 firstAt = -1;
    qint64 latestAt = -1;

    explicit Playing(const QUrl &source)
    {
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [this](const QVideoFrame &frame) {
            // Frames without a picture are skipped, since a null `first` is what tells the tests
            // that nothing has been shown yet.
            if (!frame.isValid())
                return;
            const QImage image = frame.toImage();
            if (image.isNull())
                return;
            if (first.isNull()) {
                first = image;
                firstAt = output.position();
            }
            latest = image;
            latestAt = output.position();
        });
        // The handler and the surface are in place before open(), so the first frame cannot slip
        // by.
        output.setSurface(&sink);
        output.open(source);
    }
    ~Playing() { output.pause(); }
};

} // namespace

class TestVideoOutput : public QObject
{
    Q_OBJECT
    ServerHarness server;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip or a failure here keeps the test functions from running at all.
        if (ServerHarness::dataDir().isEmpty())
            QSKIP("no seeded catalogue (TONVELA_SERVER_DATA)");
        QVERIFY2(server.start(), qPrintable(server.error()));
    }

    void framesOfEveryKind_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("downloaded");
        // An empty path from seeded() still makes a row, and the test then fails with a message of
        // its own.
        QTest::newRow("mp4") << seeded(QStringLiteral("video-*.mp4")) << false;
        QTest::newRow("hls") << seeded(QStringLiteral("index.m3u8")) << false;
        QTest::newRow("dash") << seeded(QStringLiteral("index.mpd")) << false;
        QTest::newRow("downloaded mp4") << seeded(QStringLiteral("video-*.mp4")) << true;
    }
    void framesOfEveryKind()
    {
        QFETCH(QString, file);
        QFETCH(bool, downloaded);
        QVERIFY2(!file.isEmpty(), "the seeded catalogue has no such video");
        // Declared before the player, so the copied file outlives the playback.
        QTemporaryDir dir;
        QUrl source(server.base() + mediaPath(file));
        if (downloaded) {
            // The space and the accented letter check that a local path survives its conversion to
            // a URL.
            const QString copy = dir.filePath(QStringLiteral("Aula de violão.mp4"));
            QVERIFY(QFile::copy(file, copy));
            source = QUrl::fromLocalFile(copy);
        }
        Playing p(source);
        QTRY_VERIFY_WITH_TIMEOUT(!p.first.isNull(), 30000);
        QVERIFY2(p.output.errorText().isEmpty(), qPrintable(p.output.errorText()));
        QVERIFY(p.output.hasFrame());
        // A variance of 20 is a standard deviation of about 4.5 grey levels.
        QVERIFY2(spread(p.first) > 20, qPrintable(QString::number(spread(p.first))));
        // A second later the picture has moved on (the seeded videos animate).
        QTRY_VERIFY_WITH_TIMEOUT(p.latestAt >= p.firstAt + 1000 && difference(p.first, p.latest) > 1.0, 30000);
        QVERIFY(p.output.playing());
    }

    // Tearing down or seeking an adaptive stream cancels downloads in flight;
    // libsoup 3.2 crashes when such a cancel meets an arriving answer (about
    // one teardown in sixty on loopback), so pipelines run on libsoup 2.4.
    void leavingDashWhileItDownloads()
    {
        const QString file = seeded(QStringLiteral("index.mpd"));
        QVERIFY(!file.isEmpty());
        const QUrl source(server.base() + mediaPath(file));
        for (int round = 0; round < 20; ++round) {
            auto p = std::make_unique<Playing>(source);
            QTRY_VERIFY_WITH_TIMEOUT(!p->first.isNull(), 30000);
            // Rounds 1, 5, 9, 13 and 17 seek two seconds ahead first, so that the teardown may
            // also meet the downloads of a seek.
            if (round % 4 == 1)
                p->output.seek(p->output.position() + 2000);
            // Spreads the moment of leaving over 0 to 899 ms: round 1 waits 137 ms, round 6 waits
            // 822, and round 7 wraps to 959 - 900 = 59.
            QTest::qWait((round * 137) % 900);
            p.reset();
        }
        // Linux lists here the libraries mapped into the process. It is read after the rounds
        // because GStreamer loads its HTTP source, and libsoup with it, at run time.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString loaded = QString::fromLatin1(maps.readAll());
        QVERIFY2(loaded.contains(QStringLiteral("libsoup-2.4.so")), "the HTTP source is not on libsoup 2.4");
        QVERIFY(!loaded.contains(QStringLiteral("libsoup-3.0.so")));
    }

    void brokenSourcesEndInTheErrorText_data()
    {
        // Only the 404 row holds a real path; "refused" and "hls-missing" are markers that the
        // test turns into addresses.
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << QStringLiteral("/media/videos/999/none.mp4");
        QTest::newRow("refused") << QStringLiteral("refused");
        QTest::newRow("hls without segments") << QStringLiteral("hls-missing");
    }
    void brokenSourcesEndInTheErrorText()
    {
        QFETCH(QString, path);
        LoopbackServer stand;
        // The playlist itself is valid and names two segments of two seconds, but any other path
        // gets a 404, so the failure comes only when a segment is fetched. The end marker makes
        // the list complete, so a player has no reason to poll for more.
        stand.handler = [](const LoopbackServer::Request &r) {
            LoopbackServer::Answer a;
            if (r.path.endsWith(".m3u8")) {
                a.contentType = "application/vnd.apple.mpegurl";
                a.body = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                         "#EXTINF:2.0,\nseg0.ts\n#EXTINF:2.0,\nseg1.ts\n#EXT-X-ENDLIST\n";
            } else {
                a.status = 404;
                a.contentType = "text/plain";
                a.body = "not found";
            }
            return a;
        };
        QUrl source;
        if (path == u"refused")
            source = QUrl(QStringLiteral("http://127.0.0.1:1/video.mp4"));
        else if (path == u"hls-missing")
            source = QUrl(stand.base().toString() + QStringLiteral("/live/index.m3u8"));
        else
            source = QUrl(server.base() + path);
        Playing p(source);
        // The time limit turns a hang into a failed test.
        QTRY_VERIFY_WITH_TIMEOUT(!p.output.errorText().isEmpty(), 30000);
        // Each kind of failure must give this same text, not a message from the media framework.
        QCOMPARE(p.output.errorText(), QtVideoOutput::failureText());
        QVERIFY(!p.output.loading());
        QVERIFY(p.first.isNull());
        // Still answers afterwards.
        p.output.play();
        p.output.pause();
        QVERIFY(!p.output.playing());
    }
};

QTEST_MAIN(TestVideoOutput)
#include "tst_video_output.moc"

// The downloader against the reference service on loopback, and against a
// scripted server where the bytes of an answer must be exact.
#include "DownloadFixtures.h"
#include "ServerHarness.h"
#include "library/FileDownloader.h"
#include "support/LoopbackServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using Failure = DownloadRequest::Failure;

namespace {

// Everything one request reported, in order.
struct Recorder
{
    // Appending keeps the order of the signals, so a test may compare the whole list or the
    // positions of two states in it.
    QList<DownloadStatus> states;
    QList<double> progress;
    QList<Failure> failures;
    // The lambdas hold this recorder's address, so a copy would stay empty while the original kept
    // filling. It is attached after download() has returned, and tests still expect the queued
    // state in it, so the request must report that state from the event loop and not inside
    // download().
    explicit Recorder(DownloadRequest *r)
    {
        QObject::connect(r, &DownloadRequest::statusChanged, r, [this](DownloadStatus s) { states << s; });
        QObject::connect(r, &DownloadRequest::progressChanged, r, [this](double f) { progress << f; });
        QObject::connect(r, &DownloadRequest::errorOccurred, r,
                         [this](Failure f, const QString &) { failures << f; });
    }
    bool has(DownloadStatus s) const { return states.contains(s); }
};

// Bytes that depend on their position: i = 1 gives 131, i = 2 gives 262 & 0xff = 6, i = 7 gives
// 918 & 0xff = 150. The i / 7 term stretches the repeat to 896 bytes. 50000 is no multiple of
// that, so the second half of a 100000-byte body cannot pass for the first.
QByteArray body(int size)
{
    // Left unfilled because the loop writes each byte.
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 7) & 0xff);
    return b;
}

} // namespace

// The server is started once and shared by the tests, while each test makes its own folder and
// downloader, so no part file or running slot carries over. A test that harms the server must
// start its own, as serverDyingHalfWay does.
class TestFileDownloader : public QObject
{
    Q_OBJECT

    ServerHarness m_server;
    QString m_data;

    // The same relative path names the file in m_data + "/media/", which is how a download is
    // compared with its source.
    QString urlOf(const QString &rel) const { return m_server.base() + QStringLiteral("/media/") + rel; }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test skips the remaining tests when this fails. It also runs before the _data
        // functions, so those can already call urlOf().
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        m_data = ServerHarness::dataDir();
    }

    void wholeFileEqualsTheService_data()
    {
        QTest::addColumn<QString>("rel");
        QTest::newRow("largest seeded file") << DownloadFixtures::largestSeededFile(m_data);
        QTest::newRow("48 MB") << DownloadFixtures::bigMediaFile(m_data, 48 << 20);
    }
    void wholeFileEqualsTheService()
    {
        QFETCH(QString, rel);
        // An empty name would turn both the address and the comparison path into the media folder
        // itself.
        QVERIFY(!rel.isEmpty());
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("12.bin"));
        FileDownloader downloader;
        DownloadRequest *r = downloader.download(urlOf(rel), dest);
        QCOMPARE(r->address(), urlOf(rel));
        Recorder rec(r);
        QTRY_VERIFY_WITH_TIMEOUT(rec.has(DownloadStatus::finished), 60000);
        // Comparing the whole list also rejects a repeated state or a pause that nobody asked for.
        QCOMPARE(rec.states, (QList<DownloadStatus>{DownloadStatus::queued, DownloadStatus::started,
                                                    DownloadStatus::finished}));
        QVERIFY(rec.failures.isEmpty());
        QCOMPARE(DownloadFixtures::sha256Of(dest), DownloadFixtures::sha256Of(m_data + QStringLiteral("/media/") + rel));
        // The part must be gone once the finished name exists.
        QVERIFY(!QFile::exists(FileDownloader::partPath(dest)));
        // Progress: rising steps of 0.01, never repeated, ending at 1.
        QVERIFY(!rec.progress.isEmpty());
        QCOMPARE(rec.progress.last(), 1.0);
        for (qsizetype i = 0; i < rec.progress.size(); ++i) {
            const double f = rec.progress[i];
            // Only whole hundredths survive this rounding: 0.37 gives 37 and then 0.37 again,
            // while 0.375 would come back as 0.38.
            QCOMPARE(qRound(f * 100) / 100.0, f);
            if (i > 0)
                QVERIFY(f > rec.progress[i - 1]);
        }
    }

    // Pausing keeps the part; resuming asks the service for the rest only.
    void pauseThenResumeContinuesWithARange()
    {
        // 64 << 20 is 67108864 bytes, enough for the pause made at the first progress step to land
        // before the end.
        const QString rel = DownloadFixtures::bigMediaFile(m_data, 64 << 20);
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("7.bin"));
        FileDownloader downloader;
        DownloadRequest *r = downloader.download(urlOf(rel), dest);
        Recorder rec(r);
        // Single shot, because the progress made after resume() would otherwise pause the request
        // again.
        connect(r, &DownloadRequest::progressChanged, r, [r](double) { r->pause(); }, Qt::SingleShotConnection);
        QTRY_VERIFY_WITH_TIMEOUT(rec.has(DownloadStatus::paused), 20000);
        QVERIFY2(!rec.has(DownloadStatus::finished), "the download ended before the pause reached it");
        QVERIFY(!QFile::exists(dest));
        // QFileInfo gives 0 for a missing file, so the check below also proves that the part
        // exists.
        const qint64 kept = QFileInfo(FileDownloader::partPath(dest)).size();
        QVERIFY(kept > 0);
        QCOMPARE(r->requestedFrom(), 0);

        r->resume();
        QTRY_VERIFY_WITH_TIMEOUT(rec.has(DownloadStatus::finished), 60000);
        // A missing state has index -1, so this fails too when resumed was never reported.
        QVERIFY(rec.states.indexOf(DownloadStatus::resumed) > rec.states.indexOf(DownloadStatus::paused));
        // A 206 is the service's answer to a Range request, and only to one.
        QCOMPARE(r->httpStatus(), 206);
        // A start below the kept size would fetch bytes already on disk. One beyond the size
        // measured here is accepted, and the hash below would show a gap or an overlap at the
        // join.
        QVERIFY(r->requestedFrom() >= kept);
        QCOMPARE(DownloadFixtures::sha256Of(dest), DownloadFixtures::sha256Of(m_data + QStringLiteral("/media/") + rel));
    }

    // After a cut, what the second request asks for depends on what the first answer offered.
    void retryAfterACut_data()
    {
        QTest::addColumn<bool>("offersRanges");
        QTest::addColumn<bool>("honoursRange");
        QTest::addColumn<QByteArray>("expectedRange");
        QTest::newRow("Accept-Ranges: the rest") << true << true << QByteArray("bytes=50000-");
        QTest::newRow("no Accept-Ranges: from the start") << false << false << QByteArray();
        // The answer is a plain whole file although the rest was asked for. Appending it to the
        // 50000 bytes kept would give 150000, so the part has to be started over.
        QTest::newRow("range asked, whole file sent") << true << false << QByteArray("bytes=50000-");
    }
    void retryAfterACut()
    {
        QFETCH(bool, offersRanges);
        QFETCH(bool, honoursRange);
        QFETCH(QByteArray, expectedRange);
        const QByteArray file = body(100000);
        LoopbackServer server;
        // The handler reads file and the fetched flags by reference. They are declared before the
        // server and so outlive it.
        server.handler = [&](const LoopbackServer::Request &req) {
            LoopbackServer::Answer a;
            a.contentType = "application/octet-stream";
            a.body = file;
            if (offersRanges)
                a.extraHeaders = "Accept-Ranges: bytes\r\n";
            // The current request is already in the list when the handler runs, so a size of 1
            // means the first attempt. That one is cut short and later ones are answered in full.
            if (server.requests.size() == 1) {
                a.mode = LoopbackServer::Answer::Mode::Truncated;
                return a;
            }
            const QByteArray range = req.headers.value("range");
            if (honoursRange && range.startsWith("bytes=")) {
                // For "bytes=50000-" the dash is at index 11, so five characters from index 6 are
                // read: 50000.
                const int from = range.mid(6, range.indexOf('-') - 6).toInt();
                a.status = 206;
                a.body = file.mid(from);
                // The last position is inclusive, hence size - 1: "bytes 50000-99999/100000".
                // Appending keeps the Accept-Ranges line set above.
                a.extraHeaders += "Content-Range: bytes " + QByteArray::number(from) + '-' +
                                  QByteArray::number(file.size() - 1) + '/' + QByteArray::number(file.size()) + "\r\n";
            }
            return a;
        };
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("3.mp3"));
        FileDownloader downloader;
        DownloadRequest *r = downloader.download(server.base().toString() + QStringLiteral("/a/3.mp3"), dest);
        Recorder rec(r);
        QTRY_VERIFY(!rec.failures.isEmpty());
        // A cut may show as a short body or as a broken connection, and both are accepted.
        QVERIFY(rec.failures.first() == Failure::Incomplete || rec.failures.first() == Failure::Connection);
        QVERIFY(!QFile::exists(dest));
        // The truncated answer delivers half of the body, 50000 bytes, which is where the expected
        // ranges start.
        QCOMPARE(QFileInfo(FileDownloader::partPath(dest)).size(), file.size() / 2);

        // resume() serves for a failed request as well as for a paused one.
        r->resume();
        QTRY_VERIFY(rec.has(DownloadStatus::finished));
        QCOMPARE(server.requests.size(), 2);
        QVERIFY(!server.requests[0].headers.contains("range"));
        // A header that was not sent reads as an empty value, which is what the row without
        // Accept-Ranges expects.
        QCOMPARE(server.requests[1].headers.value("range"), expectedRange);
        // Range offsets count the bytes of the encoded body, so a compressed answer would not
        // match the size of the part on disk.
        QCOMPARE(server.requests[1].headers.value("accept-encoding"), QByteArray("identity"));
        QFile f(dest);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file);
    }

    void cancelLeavesNoFile()
    {
        const QString rel = DownloadFixtures::bigMediaFile(m_data, 64 << 20);
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("9.bin"));
        FileDownloader downloader;
        DownloadRequest *r = downloader.download(urlOf(rel), dest);
        Recorder rec(r);
        connect(r, &DownloadRequest::progressChanged, r, [r](double) { r->cancel(); }, Qt::SingleShotConnection);
        QTRY_VERIFY_WITH_TIMEOUT(rec.has(DownloadStatus::cancelled), 20000);
        QVERIFY(!rec.has(DownloadStatus::finished));
        // The slot is awaited before the folder is examined, so the checks below see the state
        // after the transfer has let go.
        QTRY_COMPARE(downloader.running(), 0);
        QVERIFY(!QFile::exists(dest));
        QVERIFY(!QFile::exists(FileDownloader::partPath(dest)));
        // Catches leftovers under names other than the two checked above.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void atMostFiveAtOnce()
    {
        LoopbackServer server;
        server.answer.contentType = "audio/mpeg";
        server.answer.body = body(4000);
        server.answer.delayMs = 600; // every transfer holds its slot a while
        QTemporaryDir dir;
        FileDownloader downloader;
        int peak = 0;
        // Every change of the count is seen here, so a short burst above the limit cannot slip
        // between two polls.
        connect(&downloader, &FileDownloader::runningChanged, this, [&peak](int n) { peak = qMax(peak, n); });
        QList<DownloadRequest *> requests;
        // Held by pointer because the connected lambdas need each recorder to stay at one address
        // while the list grows.
        QList<std::shared_ptr<Recorder>> recs;
        for (int i = 0; i < 8; ++i) {
            requests << downloader.download(server.base().toString() + QStringLiteral("/f/%1.mp3").arg(i),
                                            dir.filePath(QStringLiteral("%1.mp3").arg(i)));
            recs << std::make_shared<Recorder>(requests.last());
        }
        QTRY_COMPARE(server.requests.size(), 5);
        // 300 ms is half of the answer delay, so no slot has been freed yet and a sixth request
        // could only mean that the limit was broken.
        QTest::qWait(300); // the first answers are still on their way
        QCOMPARE(server.requests.size(), 5);
        // Each comparison adds 0 or 1. With 8 requests and 5 slots, 3 must have reported queued
        // and nothing more.
        int waiting = 0;
        for (const auto &rec : recs)
            waiting += rec->states == QList<DownloadStatus>{DownloadStatus::queued};
        QCOMPARE(waiting, 3);
        for (const auto &rec : recs)
            QTRY_VERIFY_WITH_TIMEOUT(rec->has(DownloadStatus::finished), 10000);
        QCOMPARE(server.requests.size(), 8);
        QCOMPARE(peak, 5);
        QCOMPARE(downloader.running(), 0);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("%1.mp3").arg(i))).size(), 4000);
    }

    void failuresLeaveNoFinishedFile_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<int>("failure");
        QTcpServer closed;
        // Port 0 lets the system pick a free port. Closing the listener afterwards leaves an
        // address that refuses connections.
        closed.listen(QHostAddress::LocalHost, 0);
        // The port is read before close(), since serverPort() returns 0 once the server stops
        // listening.
        const QString refused = QStringLiteral("http://127.0.0.1:%1/a.mp3").arg(closed.serverPort());
        closed.close();
        QTest::newRow("refused") << refused << false << int(Failure::Connection);
        QTest::newRow("404") << urlOf(QStringLiteral("audio/none/missing.mp3")) << false << int(Failure::Status);
        QTest::newRow("no file name") << m_server.base() + QStringLiteral("/") << false << int(Failure::BadAddress);
        QTest::newRow("not a web address") << QStringLiteral("file:///etc/passwd") << false << int(Failure::BadAddress);
        QTest::newRow("folder cannot be written") << urlOf(DownloadFixtures::largestSeededFile(m_data)) << true
                                                  << int(Failure::Folder);
    }
    void failuresLeaveNoFinishedFile()
    {
        QFETCH(QString, address);
        QFETCH(bool, folderIsAFile);
        QFETCH(int, failure);
        QTemporaryDir dir;
        QString folder = dir.path();
        if (folderIsAFile) {
            // Root may write anywhere; a file where the folder should be stops everyone.
            folder = dir.filePath(QStringLiteral("tonvela"));
            // Opening for writing creates the file, and it stays on disk after this object closes
            // it. A path below a regular file cannot be created.
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString dest = folder + QStringLiteral("/5.mp3");
        FileDownloader downloader;
        DownloadRequest *r = downloader.download(address, dest);
        Recorder rec(r);
        // The recorder is connected after download() returns, so even an address rejected at once
        // has to be reported later through the event loop.
        QTRY_VERIFY(!rec.failures.isEmpty());
        QCOMPARE(int(rec.failures.first()), failure);
        QVERIFY(!r->errorString().isEmpty());
        QVERIFY(!rec.has(DownloadStatus::finished));
        QVERIFY(!QFile::exists(dest));
        // A failed request must give its slot back, or a few failures would block the queue.
        QTRY_COMPARE(downloader.running(), 0);
        // Retrying fails the same way, and still cleanly.
        r->resume();
        // One error for each attempt: the second resume must neither stay silent nor report twice.
        QTRY_COMPARE(rec.failures.size(), 2);
        QVERIFY(!QFile::exists(dest));
    }

    void serverDyingHalfWay()
    {
        // A server of its own, because killing the shared one would break the other tests.
        ServerHarness dying;
        QVERIFY2(dying.start(), qPrintable(dying.error()));
        const QString rel = DownloadFixtures::bigMediaFile(m_data, 64 << 20);
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("8.bin"));
        FileDownloader downloader;
        DownloadRequest *r = downloader.download(dying.base() + QStringLiteral("/media/") + rel, dest);
        Recorder rec(r);
        const qint64 pid = dying.pid();
        // SIGKILL cannot be handled, so the process gets no chance to end the answer properly. The
        // number is copied into the lambda beforehand, and the single shot keeps later progress
        // from signalling a process that is already gone.
        connect(r, &DownloadRequest::progressChanged, r, [pid](double) { ::kill(pid_t(pid), SIGKILL); },
                Qt::SingleShotConnection);
        QTRY_VERIFY_WITH_TIMEOUT(!rec.failures.isEmpty(), 20000);
        QVERIFY(rec.failures.first() == Failure::Connection || rec.failures.first() == Failure::Incomplete);
        QVERIFY(!rec.has(DownloadStatus::finished));
        QVERIFY(!QFile::exists(dest));
        // The failure is told by errorOccurred alone and brings no status of its own.
        QCOMPARE(r->status(), DownloadStatus::started); // the last state stays
    }
};

// No test here needs a window, so a core application is enough and no display is required.
QTEST_GUILESS_MAIN(TestFileDownloader)
#include "tst_file_downloader.moc"

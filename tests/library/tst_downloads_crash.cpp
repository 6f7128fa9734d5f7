// A program killed in the middle of a download leaves nothing that looks
// finished, and its next run downloads the item again.
#include "library/Downloads.h"
#include "library/SQLiteDbProvider.h"
#include "support/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TestDownloadsCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedMidTransferThenDownloadsAgain()
    {
        const QByteArray body = QByteArray(4 << 20, 'a') + QByteArray("tail");
        LoopbackServer server;
        // The first run gets half the file and then nothing more; the second gets it whole.
        server.handler = [&](const LoopbackServer::Request &) {
            LoopbackServer::Answer a;
            a.contentType = "audio/mpeg";
            a.body = body;
            if (server.requests.size() == 1)
                a.mode = LoopbackServer::Answer::Mode::Stall;
            return a;
        };
        const QString address = server.base().toString() + QStringLiteral("/media/song.mp3");
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/tonvela");

        QProcess first;
        first.start(QStringLiteral(DOWNLOAD_CHILD), {QStringLiteral("12"), address});
        QVERIFY(first.waitForStarted());
        // Wait (serving the loopback server meanwhile) until half the file is on disk.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += first.readAllStandardOutput()).contains("progress 50"), 20000);
        first.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(first.waitForFinished());
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);

        QVERIFY(!QFile::exists(folder + QStringLiteral("/12.mp3")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/12.mp3.part"))); // what it had, under a name no one plays
        {
            SQLiteDbProvider db;
            auto rows = db.getAllDownloads();
            rows.waitForFinished();
            QVERIFY(rows.result().ok());
            QVERIFY(rows.result()->isEmpty());
        }

        QProcess second;
        second.start(QStringLiteral(DOWNLOAD_CHILD), {QStringLiteral("12"), address});
        QVERIFY(second.waitForStarted());
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += second.readAllStandardOutput()).contains("finished"), 20000);
        QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished());
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(server.requests.size(), 2);
        QFile file(folder + QStringLiteral("/12.mp3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/12.mp3.part")));
        SQLiteDbProvider db;
        auto rows = db.getAllDownloads();
        rows.waitForFinished();
        QCOMPARE(rows.result()->size(), 1);
        QCOMPARE(rows.result()->first().streamUrl, QStringLiteral("12.mp3"));
    }
};

QTEST_GUILESS_MAIN(TestDownloadsCrash)
#include "tst_downloads_crash.moc"

// The engine over the real Qt Multimedia output (default GStreamer backend,
// no sound card needed): tracks of the reference service over HTTP on
// loopback, and downloaded files from the library folder.
#include "api/HttpApiClient.h"
#include "player/AudioPlayerModel.h"
#include "player/Rehearsal.h"
#include "shell/Preferences.h"

#include "ServerHarness.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
constexpr int kOpenMs = 20000;

// Asks for the position a little before the end, once the item is playing.
void seekNearEnd(AudioPlayerModel &m)
{
    QVERIFY(m.durationSeconds() > 5);
    m.seekTo(m.durationSeconds() - 2);
}
} // namespace

class TestAudioOutputLive : public QObject
{
    Q_OBJECT

    ServerHarness m_server;
    QList<Media> m_audio;
    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<AudioPlayerModel> m_model;

    AudioPlayerModel &model() { return *m_model; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        HttpApiClient api(QUrl(m_server.base()));
        const auto page = QCoro::waitFor(api.fetchMedia(QString(), 0));
        QVERIFY2(page.ok(), page ? "" : qPrintable(page.error().message));
        for (const Media &m : *page) {
            if (m.mediaType == u"audio" && !m.streamUrl.isEmpty())
                m_audio << m;
        }
        QVERIFY(m_audio.size() >= 2);
        m_prefs = std::make_unique<Preferences>(m_dir.filePath(QStringLiteral("p.ini")));
        Services services;
        services.preferences = m_prefs.get();
        m_model = std::make_unique<AudioPlayerModel>(services);
    }

    void cleanupTestCase()
    {
        m_model.reset();
        m_server.stop();
    }

    void playsOverHttpAndGoesOnToTheNextItem()
    {
        AudioPlayerModel &m = model();
        QSignalSpy progress(&m, &AudioPlayerModel::audioProgress);
        QSignalSpy texts(&m, &AudioPlayerModel::positionTextChanged);
        const QList<Media> queue = {m_audio.at(0), m_audio.at(1)};
        m.preparePlaylist(queue, queue.at(0));
        QVERIFY(m.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QVERIFY(m.isPlaying());
        // The server states the length of the item; the decoder agrees within a second.
        QVERIFY2(qAbs(m.durationSeconds() * 1000 - queue.at(0).duration) <= 1000,
                 qPrintable(QStringLiteral("%1 vs %2").arg(m.durationSeconds()).arg(queue.at(0).duration)));
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
        QVERIFY(texts.last().at(0).toString().endsWith(QLatin1Char('-') + QString::number(m.curSongDurationMs())));

        seekNearEnd(m);
        // The end of the item starts the next one of the queue.
        QTRY_COMPARE_WITH_TIMEOUT(m.currentMedia()->id, queue.at(1).id, 15000);
        QCOMPARE(m.currentMediaPosition(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
        QVERIFY(m.positionSeconds() < 10);
        QVERIFY(progress.size() >= 3);
    }

    void playsADownloadedFile()
    {
        AudioPlayerModel &m = model();
        // The library folder holds files named by item id and extension.
        QList<Media> queue;
        for (int i = 0; i < 2; ++i) {
            Media item = m_audio.at(i);
            const auto reply = m_server.get(QUrl(item.streamUrl).path());
            QCOMPARE(reply.status, 200);
            const QString name = QString::number(item.id) + QStringLiteral(".mp3");
            QFile file(m.localFolder() + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reply.body);
            file.close();
            item.http = false;
            item.streamUrl = name;
            queue << item;
        }
        m.preparePlaylist(queue, queue.at(0));
        QVERIFY(m.pitchChips().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QVERIFY(m.durationSeconds() > 5);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
        seekNearEnd(m);
        QTRY_COMPARE_WITH_TIMEOUT(m.currentMedia()->id, queue.at(1).id, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
    }

    // A seek asked for as soon as the duration is known (the source may not be
    // seekable yet) still lands.
    void seekRightAfterOpening()
    {
        AudioPlayerModel &m = model();
        m.preparePlaylist({m_audio.at(0)}, m_audio.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        m.seekTo(20);
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 20, 8000);
    }

    // Repeat: the item that ends opens again from 0 (the same source, reopened).
    void repeatOpensTheSameItemAgain()
    {
        AudioPlayerModel &m = model();
        m.preparePlaylist({m_audio.at(0), m_audio.at(1)}, m_audio.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        m.changeRepeat();
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
        seekNearEnd(m);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= m.durationSeconds() - 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m.isLoading() || m.positionSeconds() < 3, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
        QVERIFY(m.positionSeconds() < 10);
        QCOMPARE(m.currentMedia()->id, m_audio.at(0).id);
        m.changeRepeat();
    }

    void pauseAndResume()
    {
        AudioPlayerModel &m = model();
        m.preparePlaylist({m_audio.at(0)}, m_audio.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
        m.onPressed();
        QVERIFY(!m.isPlaying());
        // The output pauses asynchronously; a position already on its way may still land.
        QTest::qWait(300);
        const double held = m.positionSeconds();
        QTest::qWait(1500);
        QVERIFY(!m.isPlaying());
        QCOMPARE(m.positionSeconds(), held);
        m.onPressed();
        QVERIFY(m.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() > held, 5000);
    }

    // An A-B loop comes back to A again and again on either output.
    void loopReturnsToA()
    {
        AudioPlayerModel &m = model();
        m.preparePlaylist({m_audio.at(0)}, m_audio.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
        QVERIFY(m.rehearsal()->setLoop(3000, 5000));
        QSignalSpy progress(&m, &AudioPlayerModel::audioProgress);
        QTest::qWait(9000);
        int wraps = 0;
        double last = -1;
        for (const QList<QVariant> &args : progress) {
            const double s = args.at(0).toDouble();
            QVERIFY2(s <= 6, qPrintable(QString::number(s)));
            if (last >= 4 && s < 4)
                ++wraps;
            last = s;
        }
        QVERIFY2(wraps >= 2, qPrintable(QString::number(wraps)));
        m.rehearsal()->clearLoop();
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 7, 10000);
    }

    // Going from one playing stream to the next, again and again (the user
    // tapping through a list): every item starts, and the process survives it.
    void switchesBetweenPlayingStreams()
    {
        AudioPlayerModel &m = model();
        for (int i = 0; i < 30; ++i) {
            const Media &item = m_audio.at(i % 2);
            m.preparePlaylist({item}, item);
            QTRY_VERIFY2_WITH_TIMEOUT(!m.isLoading() && m.positionSeconds() >= 1,
                                      qPrintable(QStringLiteral("switch %1 did not start").arg(i)), 10000);
            QCOMPARE(m.currentMedia()->id, item.id);
            QTest::qWait(50 * (i % 4));
        }
    }

    // A source that cannot be opened leaves the spinner; the next item still plays.
    void brokenSourceLeavesTheSpinner()
    {
        AudioPlayerModel &m = model();
        Media broken = m_audio.at(0);
        broken.id = 987654;
        broken.streamUrl = m_server.base() + QStringLiteral("/media/audio/none/missing.mp3");
        m.preparePlaylist({broken}, broken);
        QTest::qWait(2000);
        QVERIFY(m.isLoading());
        QCOMPARE(m.icon(), AudioPlayerModel::Spinner);
        m.preparePlaylist({m_audio.at(1)}, m_audio.at(1));
        QTRY_VERIFY_WITH_TIMEOUT(!m.isLoading(), kOpenMs);
        QTRY_VERIFY_WITH_TIMEOUT(m.positionSeconds() >= 1, 10000);
    }
};

QTEST_MAIN(TestAudioOutputLive)
#include "tst_audio_output_live.moc"

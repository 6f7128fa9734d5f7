// The media module as the program loads it: nothing of GStreamer or Qt
// Multimedia is mapped until an output is first used, then the module beside
// the program brings them. Built twice: beside the module, and where there is
// none (the outputs then fail as a broken source does, without a crash).
#include "player/AudioOutput.h"
#include "player/AudioOutputs.h"
#include "video/VideoOutput.h"
#include "video/VideoOutputs.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

#ifdef TONVELA_EXPECT_MODULE
// Half a second of a 440 Hz tone, 8 kHz mono 16-bit PCM.
QByteArray toneWav()
{
    const int rate = 8000, samples = rate / 2;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)), pcm.data() + 2 * i);
    QByteArray wav("RIFF");
    const auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    const auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    u32(36 + quint32(pcm.size()));
    wav.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    return wav + pcm;
}
#endif

} // namespace

class TestMediaModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
#ifdef TONVELA_EXPECT_MODULE
    void outputsComeFromTheModuleWhenFirstUsed()
    {
        QObject owner;
        AudioOutput *audio = AudioOutputs::make(nullptr, &owner);
        QVERIFY(audio);
        // Made with the window, used only when a track opens.
        QVERIFY(!mapped("libtonvela_media.so"));
        QVERIFY(!mapped("libQt6Multimedia.so"));
        QVERIFY(!mapped("libgstreamer-1.0.so"));

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("tone.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toneWav());
        file.close();
        QSignalSpy duration(audio, &AudioOutput::durationChanged);
        audio->play(QUrl::fromLocalFile(file.fileName()));
        QVERIFY(mapped("libtonvela_media.so"));
        QVERIFY(mapped("libgstreamer-1.0.so"));
        // The real output's signals come through the one the engine holds.
        QTRY_VERIFY_WITH_TIMEOUT(!duration.isEmpty() && duration.last().at(0).toLongLong() > 0, 20000);
        QVERIFY(qAbs(duration.last().at(0).toLongLong() - 500) < 100);
        audio->pause();

        VideoOutput *video = VideoOutputs::make(&owner);
        QCOMPARE(video->metaObject()->className(), "QtVideoOutput");
        QVERIFY(mapped("libQt6Multimedia.so"));
    }
#else
    void withoutTheModuleNothingPlaysAndVideosSaySo()
    {
        QObject owner;
        AudioOutput *audio = AudioOutputs::make(nullptr, &owner);
        QSignalSpy state(audio, &AudioOutput::stateChanged);
        audio->play(QUrl(QStringLiteral("http://127.0.0.1:9/none.mp3")));
        QVERIFY(!audio->canTransform());
        QTest::qWait(100);
        QVERIFY(state.isEmpty());
        QVERIFY(!mapped("libgstreamer-1.0.so"));

        VideoOutput *video = VideoOutputs::make(&owner);
        video->open(QUrl(QStringLiteral("http://127.0.0.1:9/none.mp4")));
        QCOMPARE(video->errorText(), QStringLiteral("Não foi possível reproduzir este vídeo"));
        QVERIFY(!video->playing());
        QVERIFY(!mapped("libQt6Multimedia.so"));
    }
#endif
};

QTEST_GUILESS_MAIN(TestMediaModule)
#include "tst_media_module.moc"

// The practice tools over a scripted output: every key with a local shift, a key
// switch that keeps its place, tempo, the A-B loop, the count-in, and the precise
// lyrics time; each remembered per track.
#include "lyrics/ChordTranspose.h"
#include "player/AudioPlayerModel.h"
#include "player/ClickTrack.h"
#include "shell/Preferences.h"
#include "support/FakeAudioOutput.h"
#include "support/FakePorts.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

QString urlOf(qint64 id, const QString &label)
{
    return QStringLiteral("http://127.0.0.1:9/media/%1/%2.mp3").arg(id).arg(label);
}

// The chord sheet of each studio key really moved, as the catalogue has it.
QString sheetIn(int semitones)
{
    return ChordTranspose::sheet(QStringLiteral("[00:00.00]C G/B\n[00:05.00]Am7 F\n[00:09.00]Dm7(b5) G7"), semitones);
}

Media track(qint64 id, const QList<int> &keys)
{
    Media m;
    m.id = id;
    m.http = true;
    m.title = QStringLiteral("Faixa %1").arg(id);
    m.mediaType = QStringLiteral("audio");
    const auto &table = PitchKeys::table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int s = PitchKeys::semitonesOf(table[i]);
        if (!keys.contains(s))
            continue;
        m.*table[i].source = urlOf(id, PitchKeys::labelOf(s));
        m.*table[i].lyrics = QStringLiteral("[00:00.00]um\n[00:05.00]dois\n[00:09.00]tres");
        m.*table[i].chord = sheetIn(s);
    }
    return m;
}

struct Chip
{
    QString label;
    bool selected = false;
    bool shifted = false;
};

QList<Chip> chips(const AudioPlayerModel &m)
{
    QList<Chip> out;
    for (const QVariant &v : m.property("pitchChips").toList()) {
        const QVariantMap c = v.toMap();
        out << Chip{c.value(QStringLiteral("label")).toString(), c.value(QStringLiteral("selected")).toBool(),
                    c.value(QStringLiteral("shifted")).toBool()};
    }
    return out;
}

int chipIndex(const AudioPlayerModel &m, const QString &label)
{
    const QList<Chip> list = chips(m);
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).label == label)
            return i;
    }
    return -1;
}

QString selected(const AudioPlayerModel &m)
{
    for (const Chip &c : chips(m)) {
        if (c.selected)
            return c.label;
    }
    return {};
}

// A model over a fake output that shifts keys (or not), with preferences that survive restart().
struct Rig
{
    explicit Rig(bool transforms = true)
        : t({.audioOutputFactory =
                 [this, transforms](QObject *parent) {
                     out = new FakeAudioOutput(parent);
                     out->transforms = transforms;
                     return out;
                 },
             .database = false,
             .tempPreferences = true})
    {
        model = t.registry().get<AudioPlayerModel>();
    }
    void restart()
    {
        t.restart();
        model = t.registry().get<AudioPlayerModel>();
    }
    Rehearsal &r() { return *model->rehearsal(); }
    QString lastPlayed() const { return out->played.isEmpty() ? QString() : out->played.last().toString(); }

    FakeAudioOutput *out = nullptr;
    TestRegistry t;
    QPointer<AudioPlayerModel> model;
};

} // namespace

class TestRehearsal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every key from -6 to +6: a studio key where the catalogue has it, else the
    // nearest studio key shifted here by the rest, with its sheet moved to match.
    void everyKeyPlaysTheNearestStudioKeyShifted_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("studio");
        QTest::addColumn<int>("shift");
        QTest::newRow("studio 0") << QStringLiteral("0") << QStringLiteral("0") << 0;
        QTest::newRow("studio +3") << QStringLiteral("+3") << QStringLiteral("+3") << 0;
        QTest::newRow("+1 from 0") << QStringLiteral("+1") << QStringLiteral("0") << 1;
        QTest::newRow("+2 from +3") << QStringLiteral("+2") << QStringLiteral("+3") << -1;
        QTest::newRow("+6 from +3") << QStringLiteral("+6") << QStringLiteral("+3") << 3;
        QTest::newRow("-6 from -4") << QStringLiteral("-6") << QStringLiteral("-4") << -2;
        QTest::newRow("-2 between -4 and 0: nearer the own key") << QStringLiteral("-2") << QStringLiteral("0") << -2;
    }

    void everyKeyPlaysTheNearestStudioKeyShifted()
    {
        QFETCH(QString, label);
        QFETCH(QString, studio);
        QFETCH(int, shift);
        Rig rig;
        const Media item = track(40, {-4, 0, 3});
        rig.model->preparePlaylist({item}, item);
        const QList<Chip> row = chips(*rig.model);
        QStringList labels, shifted;
        for (const Chip &c : row) {
            labels << c.label;
            if (c.shifted)
                shifted << c.label;
        }
        QCOMPARE(labels, QString::fromLatin1("-6 -5 -4 -3 -2 -1 0 +1 +2 +3 +4 +5 +6").split(u' '));
        QCOMPARE(shifted.size(), 10); // all but the three studio keys
        QVERIFY(!shifted.contains(QStringLiteral("-4")) && !shifted.contains(QStringLiteral("+3")));

        // Switching keys restarts the song (the keep-position option is tested below).
        rig.r().setKeepPositionOnKeySwitch(false);
        rig.model->tapChip(chipIndex(*rig.model, label));
        QCOMPARE(selected(*rig.model), label);
        QCOMPARE(rig.model->currentStreamLink(), urlOf(40, studio));
        QCOMPARE(rig.model->currentLocalShift(), shift);
        QCOMPARE(rig.out->semitones.last(), shift);
        // The sheet shown is the studio key's moved by the shift.
        const int target = PitchKeys::semitonesOf(label).value();
        QCOMPARE(rig.model->currentChord(), sheetIn(target));
        // Remembered like any key: the next run opens in it at once.
        rig.restart();
        rig.model->preparePlaylist({item}, item);
        QCOMPARE(rig.lastPlayed(), urlOf(40, studio));
        QCOMPARE(rig.out->semitones.last(), shift);
        QCOMPARE(selected(*rig.model), label);
        QCOMPARE(rig.model->currentChord(), sheetIn(target));
    }

    // An output without local shift offers the studio keys only, all unmarked.
    void anOutputThatCannotShiftOffersStudioKeys()
    {
        Rig rig(false);
        const Media item = track(41, {0, 2});
        rig.model->preparePlaylist({item}, item);
        const QList<Chip> row = chips(*rig.model);
        QCOMPARE(row.size(), 2);
        QVERIFY(!row.at(0).shifted && !row.at(1).shifted);
    }

    void keySwitchKeepsThePosition()
    {
        Rig rig;
        const Media item = track(42, {0, 2});
        rig.model->preparePlaylist({item}, item);
        rig.out->sendDuration(180000);
        rig.out->sendPosition(90400);
        QVERIFY(rig.r().keepPositionOnKeySwitch());

        // Another recording: opened where the song was.
        const int plays = int(rig.out->played.size());
        rig.model->tapChip(chipIndex(*rig.model, QStringLiteral("+2")));
        QCOMPARE(rig.out->played.size(), plays + 1);
        QCOMPARE(rig.lastPlayed(), urlOf(42, QStringLiteral("+2")));
        QVERIFY2(rig.out->starts.last() >= 90400 && rig.out->starts.last() < 91400,
                 qPrintable(QString::number(rig.out->starts.last())));
        QCOMPARE(rig.model->positionSeconds(), 90.0);

        // A shift of the recording playing: no reopening at all, the output moves the pitch.
        rig.out->sendDuration(180000);
        rig.out->sendPosition(95000);
        rig.model->tapChip(chipIndex(*rig.model, QStringLiteral("+3")));
        QCOMPARE(rig.out->played.size(), plays + 1);
        QCOMPARE(rig.out->semitones.last(), 1);
        QCOMPARE(rig.model->currentChord(), sheetIn(3));
        QCOMPARE(*rig.model->lyricModel().line(0).mainText, QStringLiteral("Eb Bb/D"));

        // The keyboard's +/-: one key at a time, held at the ends.
        rig.model->stepKey(+1);
        QCOMPARE(selected(*rig.model), QStringLiteral("+4"));
        for (int i = 0; i < 5; ++i)
            rig.model->stepKey(+1);
        QCOMPARE(selected(*rig.model), QStringLiteral("+6"));

        // With the option off the song starts again.
        rig.r().setKeepPositionOnKeySwitch(false);
        rig.model->tapChip(chipIndex(*rig.model, QStringLiteral("0")));
        QCOMPARE(rig.out->starts.last(), qint64(0));
        QCOMPARE(rig.model->positionSeconds(), 0.0);
        rig.restart();
        QVERIFY(!rig.r().keepPositionOnKeySwitch());
    }

    void tempoIsClampedToStepsAndRememberedPerTrack_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("tempo");
        QTest::newRow("80") << 80 << 80;
        QTest::newRow("below the floor") << 10 << 50;
        QTest::newRow("above the ceiling") << 400 << 150;
        QTest::newRow("between steps") << 83 << 85;
        QTest::newRow("negative") << -20 << 50;
    }

    void tempoIsClampedToStepsAndRememberedPerTrack()
    {
        QFETCH(int, asked);
        QFETCH(int, tempo);
        Rig rig;
        const Media a = track(50, {0}), b = track(51, {0});
        rig.model->preparePlaylist({a, b}, a);
        rig.r().setTempo(asked);
        QCOMPARE(rig.r().tempo(), tempo);
        QCOMPARE(rig.out->tempos.last(), tempo / 100.0);
        // Another track has its own tempo; coming back brings this one's.
        rig.model->skipNextItem();
        QCOMPARE(rig.r().tempo(), 100);
        QCOMPARE(rig.out->tempos.last(), 1.0);
        rig.restart();
        rig.model->preparePlaylist({a, b}, a);
        QCOMPARE(rig.r().tempo(), tempo);
        QCOMPARE(rig.out->tempos.last(), tempo / 100.0);
    }

    void tempoSteps()
    {
        Rig rig;
        const Media a = track(52, {0});
        rig.model->preparePlaylist({a}, a);
        for (int i = 0; i < 15; ++i)
            rig.r().tempoDown();
        QCOMPARE(rig.r().tempo(), 50);
        rig.r().tempoUp();
        QCOMPARE(rig.r().tempo(), 55);
    }

    void loopRefusesBBeforeA_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("A then B") << qint64(10000) << qint64(12000) << true;
        QTest::newRow("B before A") << qint64(12000) << qint64(10000) << false;
        QTest::newRow("B at A") << qint64(12000) << qint64(12000) << false;
        QTest::newRow("shorter than half a second") << qint64(12000) << qint64(12400) << false;
        QTest::newRow("no A") << qint64(-1) << qint64(5000) << false;
    }

    void loopRefusesBBeforeA()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, accepted);
        Rig rig;
        const Media item = track(60, {0});
        rig.model->preparePlaylist({item}, item);
        const int loops = int(rig.out->loops.size());
        QCOMPARE(rig.r().setLoop(a, b), accepted);
        QCOMPARE(rig.r().looping(), accepted);
        if (accepted) {
            QCOMPARE(rig.out->loops.last(), qMakePair(a, b));
            QVERIFY(rig.t.toasts.shown.isEmpty());
        } else {
            QCOMPARE(rig.out->loops.size(), loops);
            QCOMPARE(rig.t.toasts.shown, QStringList{QStringLiteral("O ponto B precisa vir depois do ponto A")});
        }
    }

    // A and B are marked at the playing position; the loop is the track's until cleared.
    void loopIsMarkedAndRemembered()
    {
        Rig rig;
        const Media item = track(61, {0}), other = track(62, {0});
        rig.model->preparePlaylist({item, other}, item);
        rig.out->sendDuration(120000);
        rig.out->sendPosition(20000);
        rig.model->onPressed(); // paused: the time holds still
        rig.r().markB();
        QCOMPARE(rig.t.toasts.shown.last(), QStringLiteral("Marque o ponto A primeiro"));
        rig.r().markA();
        rig.out->sendPosition(24000);
        rig.r().markB();
        QCOMPARE(rig.r().loopA(), qint64(20000));
        QCOMPARE(rig.r().loopB(), qint64(24000));
        QCOMPARE(rig.out->loops.last(), qMakePair(qint64(20000), qint64(24000)));

        rig.model->skipNextItem();
        QVERIFY(!rig.r().looping());
        QCOMPARE(rig.out->loops.last(), qMakePair(qint64(-1), qint64(-1)));
        rig.restart();
        rig.model->preparePlaylist({item, other}, item);
        QCOMPARE(rig.out->loops.last(), qMakePair(qint64(20000), qint64(24000)));
        rig.r().clearLoop();
        QVERIFY(!rig.r().looping());
        QCOMPARE(rig.out->loops.last(), qMakePair(qint64(-1), qint64(-1)));
        rig.restart();
        rig.model->preparePlaylist({item, other}, item);
        QVERIFY(!rig.r().looping());
    }

    // Play with a count-in: the clicks of the bars first, then the track at the end of the last beat.
    void countInClicksThenPlays()
    {
        Rig rig;
        const Media item = track(70, {0});
        rig.model->preparePlaylist({item}, item);
        rig.out->sendDuration(120000);
        rig.model->onPressed();
        QVERIFY(!rig.model->isPlaying());
        rig.r().setCountInBars(2);
        rig.r().setCountInBpm(480); // clamped to 300
        QCOMPARE(rig.r().countInBpm(), 300);
        const int resumes = rig.out->resumes;
        QElapsedTimer clock;
        clock.start();
        rig.model->onPressed();
        QVERIFY(rig.r().countingIn());
        QCOMPARE(rig.out->clicks.last(), qMakePair(8, 300.0));
        QCOMPARE(rig.out->resumes, resumes);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->isPlaying(), 5000);
        // 8 beats at 300 bpm: 1.6 s.
        QVERIFY2(clock.elapsed() >= 1550, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(rig.out->resumes, resumes + 1);
        QVERIFY(!rig.r().countingIn());

        // A press during the count-in cancels it (and its clicks).
        rig.model->onPressed();
        rig.model->onPressed();
        QVERIFY(rig.r().countingIn());
        rig.model->onPressed();
        QVERIFY(!rig.r().countingIn());
        QCOMPARE(rig.out->clicks.last().first, 0);
        QTest::qWait(1800);
        QVERIFY(!rig.model->isPlaying());
    }

    // The lyrics follow the output's position advanced by a clock between reports,
    // held while paused, at the track's tempo.
    // The count-in's clicks for an output without a pipeline of its own: one per
    // beat, on time, silent between, the first of each bar louder.
    void clickTrackRendersOneClickPerBeat()
    {
        const int rate = 8000;
        const QByteArray pcm = ClickTrack::render(6, 120, rate);
        QCOMPARE(pcm.size(), 6 * rate / 2 * 2);
        const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
        const int beat = rate / 2;
        const int click = rate * ClickTrack::clickMs / 1000;
        QList<int> peaks;
        for (int i = 0; i < 6; ++i) {
            int peak = 0;
            for (int n = 0; n < click; ++n)
                peak = qMax(peak, qAbs(int(samples[i * beat + n])));
            for (int n = click; n < beat; ++n)
                QCOMPARE(samples[i * beat + n], qint16(0));
            peaks << peak;
        }
        QVERIFY(peaks.at(1) > 3000);
        QVERIFY(peaks.at(0) > peaks.at(1) * 3 / 2);
        QVERIFY(peaks.at(4) > peaks.at(5) * 3 / 2);
        QCOMPARE(peaks.at(1), peaks.at(2));
        QVERIFY(ClickTrack::render(0, 120, rate).isEmpty());
        QVERIFY(ClickTrack::render(4, 0, rate).isEmpty());
    }

    void lyricsTimeIsPrecise()
    {
        Rig rig;
        const Media item = track(80, {0});
        rig.model->preparePlaylist({item}, item);
        rig.out->sendDuration(120000);
        QVERIFY(rig.model->isPlaying());
        rig.out->sendPosition(65400);
        // The seconds channels keep whole seconds.
        QCOMPARE(rig.model->positionSeconds(), 65.0);
        QCOMPARE(rig.model->lyricsPosition(), qint64(65000));
        const qint64 at = rig.r().lyricsTime();
        QVERIFY2(at >= 65400 && at < 65450, qPrintable(QString::number(at)));

        QSignalSpy ticks(&rig.r(), &Rehearsal::lyricsTimeChanged);
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(300);
        const qint64 advanced = rig.r().lyricsTime() - 65400;
        QVERIFY2(qAbs(advanced - wall.elapsed()) <= 20, qPrintable(QString::number(advanced)));
        // Ticked at least every frame in between.
        QVERIFY2(ticks.size() >= 300 / 17, qPrintable(QString::number(ticks.size())));

        // A report sets the time again, even backwards.
        rig.out->sendPosition(64000);
        QVERIFY(rig.r().lyricsTime() < 64050);

        // Paused: held.
        rig.model->onPressed();
        const qint64 held = rig.r().lyricsTime();
        QTest::qWait(150);
        QCOMPARE(rig.r().lyricsTime(), held);

        // At 50 % the track time advances at half the wall clock's pace.
        rig.r().setTempo(50);
        rig.model->onPressed();
        rig.out->sendPosition(30000);
        wall.restart();
        QTest::qWait(400);
        const qint64 half = rig.r().lyricsTime() - 30000;
        QVERIFY2(qAbs(half - wall.elapsed() / 2) <= 20, qPrintable(QString::number(half)));

        // The lyrics offset moves it by whole seconds.
        rig.model->additemsecs();
        QVERIFY(rig.r().lyricsTime() - rig.r().trackTime() == 2000);
    }
};

QTEST_MAIN(TestRehearsal)
#include "tst_rehearsal.moc"

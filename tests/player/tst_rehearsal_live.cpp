// The GStreamer output's practice tools on real audio of the reference service,
// headless: the local key shift measured on the decoded sound, the tempo, the
// A-B loop's seams, the lyrics against the output's own clock, and the fallback
// to Qt Multimedia when the pitch element is missing.
#include "api/HttpApiClient.h"
#include "player/AudioPlayerModel.h"
#include "player/GstAudioOutput.h"
#include "shell/Preferences.h"

#include "ServerHarness.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

// A frame of 8192 samples at 11025 Hz lasts about 0.74 s and gives bins about 1.35 Hz wide. At the
// lowest semitone kept, 36 (65.4 Hz), neighbours lie about 3.9 Hz apart, nearly three bins, so
// they can still be told apart. The highest, 96 (2093 Hz), stays well below half the sample rate.
constexpr int kRate = 11025;
constexpr int kFft = 8192;
constexpr int kLowMidi = 36;
constexpr int kHighMidi = 96;
// A wall clock that runs the audio in time, without a sound card.
const QString kTimedSink = QStringLiteral("fakesink sync=true");

// Transforms in place and unscaled. The size has to be a power of two, as kFft is, because the bit
// reversal and the doubling passes both halve it down to one.
void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        // `j` counts in bit-reversed order by carrying from the top bit downwards: for n = 8 it
        // takes 4, 2, 6, 1 while `i` takes 1, 2, 3, 4.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // The condition exchanges a pair once; a second swap at the mirrored index would undo it.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / double(len);
        for (size_t i = 0; i < n; i += len) {
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * double(k));
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Log power per semitone, summed over the whole rendering.
std::vector<double> semitoneProfile(const QByteArray &raw)
{
    const auto *samples = reinterpret_cast<const float *>(raw.constData());
    const size_t count = size_t(raw.size()) / sizeof(float);
    std::vector<double> sum(kHighMidi - kLowMidi + 1, 0.0);
    std::vector<std::complex<double>> buf(kFft);
    // Frames do not overlap, and a tail shorter than a frame is dropped. Input below 8192 samples
    // therefore yields a flat profile.
    for (size_t start = 0; start + kFft <= count; start += kFft) {
        // The Hann window fades both ends of the frame, so a strong note leaks less into the
        // semitones beside it.
        for (int i = 0; i < kFft; ++i)
            buf[size_t(i)] = samples[start + size_t(i)] * (0.5 - 0.5 * std::cos(2 * M_PI * i / kFft));
        fft(buf);
        std::vector<double> frame(sum.size(), 0.0);
        // Bin 0 is left out because its logarithm is not finite. As an example, bin 327 is 440.08
        // Hz, which rounds to semitone 69 and lands at index 33.
        for (int k = 1; k < kFft / 2; ++k) {
            const double f = double(k) * kRate / kFft;
            const int m = int(std::lround(69 + 12 * std::log2(f / 440.0)));
            // The strongest bin stands for the semitone. A sum would favour high notes, whose
            // semitones span many more bins than low ones.
            if (m >= kLowMidi && m <= kHighMidi)
                frame[size_t(m - kLowMidi)] = std::max(frame[size_t(m - kLowMidi)], std::norm(buf[size_t(k)]));
        }
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += frame[i];
    }
    // The logarithm keeps a few loud notes from deciding the correlation alone, and the small
    // offset keeps silence finite.
    for (double &v : sum)
        v = std::log(1e-9 + v);
    return sum;
}

// The shift (in semitones, -6..6) that best lines `b` up with `a`, and by how much it wins.
int bestShift(const std::vector<double> &a, const std::vector<double> &b, double *margin)
{
    // Correlations lie between -1 and 1, so -2 loses to the first real result.
    double best = -2, second = -2;
    int at = 0;
    for (int d = -6; d <= 6; ++d) {
        double sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
        int n = 0;
        for (int i = 0; i < int(a.size()); ++i) {
            // A positive `d` means `b` sounds higher: a peak at index 33 in `a` and 35 in `b` meet
            // at d = 2. Indices pushed off the end are skipped, which leaves at least 55 of the 61
            // semitones to compare.
            const int j = i + d;
            if (j < 0 || j >= int(b.size()))
                continue;
            sa += a[size_t(i)], sb += b[size_t(j)], sab += a[size_t(i)] * b[size_t(j)];
            saa += a[size_t(i)] * a[size_t(i)], sbb += b[size_t(j)] * b[size_t(j)];
            ++n;
        }
        // Pearson correlation over the overlap alone. It ignores offset and scale, so a difference
        // in overall loudness between the renderings does not move the result.
        const double r = (sab - sa * sb / n) / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
        if (r > best) {
            second = best;
            best = r;
            at = d;
        } else if (r > second) {
            second = r;
        }
    }
    *margin = best - second;
    return at;
}

// Position samples of an output playing in time: (wall ms, track ms).
struct Sample
{
    qint64 wall;
    qint64 track;
};

} // namespace

// Qt Test calls initTestCase first, which fills the shared track list and the local copy that the
// other slots read. The pitch test renders to files and compares spectra, while the tempo, loop
// and lyrics tests play against a timed sink and compare positions with wall time or tags. Each
// test builds its own output, so tempo, loop and key do not carry over.
class TestRehearsalLive : public QObject
{
    Q_OBJECT

    ServerHarness m_server;
    // Filled once in initTestCase. The tests use the first entry, and m_localFile is the
    // downloaded copy of that same track.
    QList<Media> m_audio;
    // Holds the downloaded track, the renderings and the preferences file, and removes them when
    // the test object goes.
    QTemporaryDir m_dir;
    QUrl m_localFile;

    // Plays `source` through a fresh output into a raw mono float file, as fast as it decodes.
    QByteArray render(const QUrl &source, int semitones, double tempo, int seconds)
    {
        const QString path = m_dir.filePath(QStringLiteral("render-%1-%2.raw").arg(semitones).arg(tempo));
        // The same settings give the same path, and the reference is rendered again for each data
        // row, so an earlier result must not be mistaken for this one.
        QFile::remove(path);
        GstAudioOutput out(nullptr,
                           QStringLiteral("audioconvert ! audioresample ! audio/x-raw,format=F32LE,rate=%1,channels=1 ! "
                                          "filesink location=%2")
                               .arg(kRate)
                               .arg(path));
        out.setSemitones(semitones);
        out.setTempo(tempo);
        // The spy is attached before play() so that a state change during the call is recorded
        // too.
        QSignalSpy states(&out, &AudioOutput::stateChanged);
        out.play(source);
        // Searches the whole history, since Completed need not be the last state reported.
        const auto ended = [&] {
            for (const auto &s : states)
                if (s.at(0).value<AudioOutput::State>() == AudioOutput::State::Completed)
                    return true;
            return false;
        };
        // The file sink does not wait for a clock: the whole track renders in seconds.
        if (!QTest::qWaitFor(ended, 60000))
            return {};
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Cuts the result to the first `seconds` of output: 40 s is 1,764,000 bytes. A timeout or
        // an unreadable file gives an empty array instead, which the callers' size checks catch.
        return f.read(qint64(seconds) * kRate * qint64(sizeof(float)));
    }

    // Samples the output's own position every 2 ms for `ms` of wall time.
    static QList<Sample> sample(const GstAudioOutput &out, int ms)
    {
        QList<Sample> samples;
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < ms) {
            // A negative position is left out of the samples. The wait below also runs the event
            // loop, so the output's events are handled between readings.
            const qint64 p = out.positionNow();
            if (p >= 0)
                samples << Sample{wall.elapsed(), p};
            QTest::qWait(2);
        }
        return samples;
    }

    // Returns at once if the position is already past `ms`. After a backward seek, the caller must
    // first make sure that the old position is gone.
    static bool waitForPosition(const GstAudioOutput &out, qint64 ms, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return out.positionNow() >= ms; }, timeoutMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(GstAudioOutput::available(), "GStreamer with the pitch element is needed here");
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        HttpApiClient api(QUrl(m_server.base()));
        const auto page = QCoro::waitFor(api.fetchMedia(QString(), 0));
        QVERIFY2(page.ok(), page ? "" : qPrintable(page.error().message));
        for (const Media &m : *page) {
            // The chord text is required because the lyrics test takes its timed lines from the
            // same first item.
            if (m.mediaType == u"audio" && !m.streamUrl.isEmpty() && !m.chord.isEmpty())
                m_audio << m;
        }
        QVERIFY(!m_audio.isEmpty());
        const auto reply = m_server.get(QUrl(m_audio.at(0).streamUrl).path());
        QCOMPARE(reply.status, 200);
        QFile file(m_dir.filePath(QStringLiteral("track.mp3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reply.body);
        file.close();
        m_localFile = QUrl::fromLocalFile(file.fileName());
    }

    void cleanupTestCase() { m_server.stop(); }

    // The dominant pitch of the rendering moves by the semitones asked; tempo leaves it.
    void localShiftMovesThePitch_data()
    {
        QTest::addColumn<int>("semitones");
        QTest::addColumn<double>("tempo");
        QTest::addColumn<int>("expected");
        QTest::newRow("+2") << 2 << 1.0 << 2;
        QTest::newRow("-3") << -3 << 1.0 << -3;
        QTest::newRow("+5") << 5 << 1.0 << 5;
        QTest::newRow("tempo 80 %, pitch kept") << 0 << 0.8 << 0;
        QTest::newRow("tempo 80 %, -1") << -1 << 0.8 << -1;
    }

    void localShiftMovesThePitch()
    {
        QFETCH(int, semitones);
        QFETCH(double, tempo);
        QFETCH(int, expected);
        const QByteArray reference = render(m_localFile, 0, 1.0, 40);
        // Demands more than 20 s of sound (882,000 bytes), so a failed or truncated rendering
        // stops here and never reaches the correlation.
        QVERIFY(reference.size() > 20 * kRate * 4);
        const QByteArray moved = render(m_localFile, semitones, tempo, 40);
        QVERIFY(moved.size() > 20 * kRate * 4);
        double margin = 0;
        const int shift = bestShift(semitoneProfile(reference), semitoneProfile(moved), &margin);
        QVERIFY2(shift == expected, qPrintable(QStringLiteral("moved %1, asked %2").arg(shift).arg(expected)));
        // The winning shift must also lead the runner-up clearly; a near tie would say little
        // about the pitch.
        QVERIFY2(margin > 0.01, qPrintable(QString::number(margin)));
    }

    // At 80 % a stretch of the track takes 1.25 times as long; positions stay track time.
    void tempoStretchesTime()
    {
        GstAudioOutput out(nullptr, kTimedSink);
        QSignalSpy durations(&out, &AudioOutput::durationChanged);
        out.play(QUrl(m_audio.at(0).streamUrl));
        QVERIFY(waitForPosition(out, 500));
        QVERIFY(!durations.isEmpty());
        const qint64 duration = durations.last().at(0).toLongLong();

        auto stretch = [&](double tempo) -> qint64 {
            out.setTempo(tempo);
            out.seekMs(1000);
            // The upper bound matters on the second call, when the position is still about 4500
            // from the first: it holds the measurement back until the seek has landed.
            if (!QTest::qWaitFor([&] { const qint64 p = out.positionNow(); return p >= 1000 && p < 1500; }, 5000))
                return -1;
            if (!waitForPosition(out, 1500, 5000))
                return -1;
            // Timing starts 500 ms of track after the seek target, which keeps the seek's own
            // delay out. The 3000 ms up to 4500 should take 3000 ms at normal tempo and 3750 ms at
            // 0.8, a ratio of 1.25.
            QElapsedTimer wall;
            wall.start();
            if (!waitForPosition(out, 4500, 10000))
                return -1;
            return wall.elapsed();
        };
        const qint64 normal = stretch(1.0);
        const qint64 slow = stretch(0.8);
        QVERIFY(normal > 0 && slow > 0);
        const double ratio = double(slow) / double(normal);
        QVERIFY2(ratio > 1.18 && ratio < 1.32, qPrintable(QStringLiteral("%1 / %2 ms").arg(slow).arg(normal)));
        // The length reported stays the track's.
        if (!durations.isEmpty())
            QVERIFY(qAbs(durations.last().at(0).toLongLong() - duration) <= 100);
    }

    // A 2 s loop, over HTTP and from a file: the section plays again and again, and
    // no seam loses more than 50 ms of the track's time.
    void loopIsSeamless_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<double>("tempo");
        QTest::newRow("http") << false << 1.0;
        QTest::newRow("file") << true << 1.0;
        QTest::newRow("file at 80 %") << true << 0.8;
    }

    void loopIsSeamless()
    {
        QFETCH(bool, local);
        QFETCH(double, tempo);
        GstAudioOutput out(nullptr, kTimedSink);
        out.setTempo(tempo);
        out.play(local ? m_localFile : QUrl(m_audio.at(0).streamUrl));
        QVERIFY(waitForPosition(out, 200));
        const qint64 a = 3000, b = 5000;
        out.setLoop(a, b);
        // Dividing by the tempo covers 7600 ms of track time at either speed. Three wraps need
        // 6000 ms from A, so at most 1600 ms may pass before A is reached; playing there from 200
        // ms would take 2800 ms.
        const QList<Sample> samples = sample(out, int(7600 / tempo));
        int wraps = 0;
        qint64 worstLoss = 0;
        bool pastFirstWrap = false;
        qint64 outside = -1;
        for (qsizetype i = 1; i < samples.size(); ++i) {
            const Sample &p = samples.at(i - 1), &c = samples.at(i);
            qint64 advanced = c.track - p.track;
            // A drop of over a second counts as a wrap, while smaller backward jitter does not.
            // The advance is then joined across the seam: from 4990 to 3010 is 10 + 10 = 20 ms.
            if (c.track + 1000 < p.track) {
                ++wraps;
                pastFirstWrap = true;
                advanced = (b - p.track) + (c.track - a);
            }
            if (pastFirstWrap && (c.track < a - 50 || c.track > b + 50))
                outside = c.track;
            // Track time the listener lost between the two samples.
            const qint64 expected = qint64(double(c.wall - p.wall) * tempo);
            // Time before the first wrap is ignored, as it includes getting into the section. If
            // 60 ms of wall time pass at normal tempo while the track advances 20 ms, the loss is
            // 40 ms, still within the limit.
            if (pastFirstWrap)
                worstLoss = std::max(worstLoss, expected - advanced);
        }
        QVERIFY2(wraps >= 3, qPrintable(QString::number(wraps)));
        QVERIFY2(outside < 0, qPrintable(QString::number(outside)));
        QVERIFY2(worstLoss <= 50, qPrintable(QStringLiteral("%1 ms lost at a seam").arg(worstLoss)));

        // Cleared: the track plays on past B.
        out.setLoop(-1, -1);
        // 6500 ms lies beyond B and could not be reached with the loop still active.
        QVERIFY(waitForPosition(out, b + 1500, 10000));
    }

    // The sung line changes within 30 ms of its tag's time in the output's own clock.
    void lyricsFollowTheOutput()
    {
        Preferences prefs(m_dir.filePath(QStringLiteral("p.ini")));
        Services services;
        services.preferences = &prefs;
        GstAudioOutput *out = nullptr;
        // Keeps a pointer to the output that the model creates, so the test can read the audio
        // clock directly and not just the model's view of it.
        services.audioOutputFactory = [&out](QObject *parent) { return out = new GstAudioOutput(parent, kTimedSink); };
        AudioPlayerModel model(services);
        QVERIFY(out);
        Media item = m_audio.at(0);
        model.preparePlaylist({item}, item);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoading(), 20000);
        const LyricsReaderModel lines = model.lyricModel();
        QVERIFY(lines.count() >= 4);
        // Tag times are in milliseconds and seekTo takes seconds. Starting one second before the
        // second line lets its change be observed.
        model.seekTo(lines.startTimeOf(1) / 1000.0 - 1);

        Rehearsal *r = model.rehearsal();
        QList<qint64> errors;
        int line = -1;
        QElapsedTimer wall;
        wall.start();
        auto c = connect(r, &Rehearsal::lyricsTimeChanged, this, [&] {
            const int now = lines.getCurrentLine(r->lyricsTime());
            // Counts a step to the directly following line. The first callback merely sets the
            // starting line, and jumps such as those from a seek are not timed. A positive error
            // means the line changed late.
            if (now != line && line >= 0 && now == line + 1)
                errors << out->positionNow() - lines.startTimeOf(now);
            line = now;
        });
        QVERIFY(QTest::qWaitFor([&] { return errors.size() >= 3; }, 40000));
        disconnect(c);
        QVERIFY2(errors.size() >= 3, qPrintable(QString::number(errors.size())));
        for (qint64 e : errors)
            QVERIFY2(qAbs(e) <= 30, qPrintable(QStringLiteral("the line changed %1 ms off its tag").arg(e)));
    }

    // Without the pitch element the output plays through Qt Multimedia and says so.
    void missingPitchElementFallsBack()
    {
        GstAudioOutput::setRequiredElements({QStringLiteral("playbin"), QStringLiteral("pitch-not-installed")});
        // The element list is static and would otherwise stay in force for outputs created later
        // in the process.
        auto restore = qScopeGuard([] { GstAudioOutput::setRequiredElements({}); });
        // Expected warnings must be announced before they are emitted, and Qt Test fails the
        // function if one does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("element missing.*pitch-not-installed")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("playing through Qt Multimedia")));
        GstAudioOutput out;
        QSignalSpy positions(&out, &AudioOutput::positionChanged);
        QSignalSpy durations(&out, &AudioOutput::durationChanged);
        out.play(m_localFile);
        QVERIFY(out.usesFallback());
        QVERIFY(!out.canTransform());
        QTRY_VERIFY_WITH_TIMEOUT(!durations.isEmpty(), 20000);
        // A position above zero shows that the fallback really plays and has not merely been
        // selected.
        QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.last().at(0).toLongLong() > 0, 10000);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestRehearsalLive)
#include "tst_rehearsal_live.moc"

// The generated catalogue: each key of a track is the same arrangement really
// transposed (checked on the decoded audio), with its chord sheet moved to match
// and the same time tags as the lyrics.
#include "ServerHarness.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <complex>
#include <map>

namespace {

// Half of this rate, about 5512 Hz, is the highest frequency the spectrum can show, well above C7
// at 2093 Hz.
constexpr int kRate = 11025; // decoded at half rate: finer FFT bins for the bass
// Must be a power of two for fft(). One frame lasts 16384 / 11025, about 1.49 s, and one bin is
// about 0.67 Hz wide, so the 3.9 Hz between C2 and C#2 still spans more than five bins.
constexpr int kFft = 16384;
constexpr int kLowMidi = 36;  // C2: lower, the bass's tones blur in the frames
constexpr int kHighMidi = 96; // C7

// JSON key of each transposition.
const std::pair<const char *, int> kKeys[] = {{"source7", -4}, {"source1", -3}, {"source2", -2}, {"source3", -1},
                                               {"source4", 1},  {"source5", 2},  {"source6", 3}};

// In-place radix-2 forward transform, unscaled. The size must be a power of two, because the
// reordering and the doubling of len both rely on it.
void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    // Puts the samples in bit-reversed order. j tracks the reversal of i by adding one from the
    // top bit downwards: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair is met twice, so swapping only when i < j keeps the second meeting from
        // undoing the first.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of len / 2 points into transforms of len points until one
    // covers the whole array.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                // u and v are copies taken before either slot is overwritten; both outputs need
                // both old values.
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Peak power per semitone from C2 to C7 in each frame of the track.
std::vector<std::vector<double>> semitoneFrames(const std::vector<float> &samples)
{
    std::vector<std::vector<double>> frames;
    std::vector<std::complex<double>> buf(kFft);
    // Frames do not overlap, and a tail shorter than kFft is dropped, so a very short track gives
    // no frames at all.
    for (size_t start = 0; start + kFft <= samples.size(); start += kFft) {
        // The Hann window fades each frame out at both ends; without it a loud tone would leak
        // into the neighbouring semitones.
        for (int i = 0; i < kFft; ++i)
            buf[size_t(i)] = samples[start + size_t(i)] * (0.5 - 0.5 * std::cos(2 * M_PI * i / kFft));
        fft(buf);
        std::vector<double> out(kHighMidi - kLowMidi + 1, 0.0);
        // Bin 0 has no logarithm, and for real input the upper half only mirrors the lower one.
        for (int k = 1; k < kFft / 2; ++k) {
            const double f = double(k) * kRate / kFft;
            // Nearest MIDI note, with A4 = 69 at 440 Hz: bin 654 is about 440.1 Hz, so it gives 69
            // and lands in out[33].
            const int m = int(std::lround(69 + 12 * std::log2(f / 440.0)));
            // The strongest bin of each semitone: a sum would favour the wide high semitones,
            // where the noise of the cymbals adds up.
            if (m >= kLowMidi && m <= kHighMidi)
                out[size_t(m - kLowMidi)] = std::max(out[size_t(m - kLowMidi)], std::norm(buf[size_t(k)]));
        }
        frames.push_back(std::move(out));
    }
    return frames;
}

// Adds the frames up into one profile of 61 semitones, so two renderings can be compared even when
// their frame counts differ by one.
std::vector<double> total(const std::vector<std::vector<double>> &frames)
{
    std::vector<double> sum(kHighMidi - kLowMidi + 1, 0.0);
    for (const auto &f : frames)
        for (size_t i = 0; i < f.size(); ++i)
            sum[i] += f[i];
    return sum;
}

// The semitone shift that best lines the second profile up with the first.
int bestShift(const std::vector<double> &a, const std::vector<double> &b, double *margin)
{
    // Logarithms let quiet notes weigh in beside loud ones; the small constant keeps an empty
    // semitone finite.
    auto logs = [](const std::vector<double> &v) {
        std::vector<double> l;
        for (double x : v)
            l.push_back(std::log(1e-9 + x));
        return l;
    };
    const auto la = logs(a), lb = logs(b);
    // Below -1, the lowest possible correlation, so the first real result replaces it.
    double best = -2, second = -2;
    int at = 0;
    // The range leaves room around the -4 to 3 of kKeys on both sides. A positive d pairs a[i]
    // with b[i + d], meaning the second profile is higher.
    for (int d = -6; d <= 6; ++d) {
        // The sums restart for each shift because the overlap, 61 - |d| semitones, changes the
        // means.
        double sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
        int n = 0;
        for (int i = 0; i < int(la.size()); ++i) {
            const int j = i + d;
            if (j < 0 || j >= int(lb.size()))
                continue;
            sa += la[size_t(i)], sb += lb[size_t(j)], sab += la[size_t(i)] * lb[size_t(j)];
            saa += la[size_t(i)] * la[size_t(i)], sbb += lb[size_t(j)] * lb[size_t(j)];
            ++n;
        }
        // Pearson's correlation: cov and both terms under the root carry the same factor n, which
        // cancels, so shifts with different overlaps stay comparable.
        const double cov = sab - sa * sb / n;
        const double r = cov / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
        if (r > best) {
            // The former best becomes the runner-up; the gap between the two is the margin that
            // tells a clear match from a lucky one.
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

// How far the strongest pitch of each moment moved between two renderings of the
// same arrangement: the most common move, and how often the move is that one up to octaves.
// Pitch salience: a note's energy with that of its next three harmonics, so that
// a loud harmonic does not pass for the note.
std::vector<double> salience(const std::vector<double> &p)
{
    // Each entry reads up to 24 semitones above itself, so the profile must hold more than 24.
    // From 61 semitones 37 remain, C2 to C5. The offsets 12, 19 and 24 are the second, third and
    // fourth harmonics.
    std::vector<double> out(p.size() - 24, 0.0);
    for (size_t m = 0; m < out.size(); ++m)
        out[m] = p[m] + 0.8 * p[m + 12] + 0.6 * p[m + 19] + 0.5 * p[m + 24];
    return out;
}

// Compares frame t of one rendering with frame t of the other, so both must be aligned in time.
// Only the first rendering decides whether a frame is clear enough to count.
int dominantPitchMove(const std::vector<std::vector<double>> &frameA, const std::vector<std::vector<double>> &frameB,
                      double *share)
{
    std::vector<std::vector<double>> a, b;
    for (const auto &f : frameA)
        a.push_back(salience(f));
    for (const auto &f : frameB)
        b.push_back(salience(f));
    std::map<int, int> moves;
    int counted = 0;
    for (size_t t = 0; t < std::min(a.size(), b.size()); ++t) {
        // Only moments with a clear strongest pitch (twice the next) say where it went.
        std::vector<double> sorted = a[t];
        // A copy is sorted because the positions in a[t] are still needed to find the pitch.
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        // The test for zero matters: in a silent frame 0 < 2 * 0 is false, and the frame would
        // otherwise count as a clear pitch.
        if (sorted[0] <= 0 || sorted[0] < 2 * sorted[1])
            continue;
        const auto ia = std::max_element(a[t].begin(), a[t].end());
        const auto ib = std::max_element(b[t].begin(), b[t].end());
        // Both indexes start at C2, so their difference is the move in semitones: 20 in the first
        // and 17 in the second is -3.
        ++moves[int(ib - b[t].begin()) - int(ia - a[t].begin())];
        ++counted;
    }
    if (moves.empty()) {
        *share = 0;
        // The zero share marks this result as void. The 99 alone would not, since it equals 3
        // modulo 12 and would pass for a shift of 3.
        return 99;
    }
    const auto best = std::max_element(moves.begin(), moves.end(),
                                       [](const auto &x, const auto &y) { return x.second < y.second; });
    // A moment's strongest pitch may be a note's octave: count moves by pitch class.
    int sameClass = 0;
    // With -3 as the most common move, 9 and -15 count as well, while -4 gives 11 and does not.
    // Adding 12 before the second remainder handles negative differences.
    for (const auto &[move, n] : moves)
        if (((move - best->first) % 12 + 12) % 12 == 0)
            sameClass += n;
    *share = double(sameClass) / counted;
    return best->first;
}

int pitchClass(const QString &name)
{
    // The position of a letter is its semitone above C: D is 2, F is 5, B is 11. The spaces stand
    // for the black keys.
    static const QString letters = QStringLiteral("C D EF G A B");
    int pc = int(letters.indexOf(name.at(0)));
    if (name.size() > 1 && name.at(1) == u'#')
        ++pc;
    if (name.size() > 1 && name.at(1) == u'b')
        --pc;
    // Wraps the ends of the octave: Cb is -1 and becomes 11, B# is 12 and becomes 0.
    return (pc + 12) % 12;
}

// Entry i of tags belongs to entry i of lines; parseSheet() appends to both together.
struct Sheet
{
    QStringList tags;
    QList<QStringList> lines;
};

Sheet parseSheet(const QString &text)
{
    // "[00:12.50]G D/F#" gives the tag 00:12.50 and the words G and D/F#. Lines without a leading
    // tag are skipped.
    static const QRegularExpression tag(QStringLiteral("^\\[(\\d{2}:\\d{2}\\.\\d{2,3})\\](.*)$"));
    Sheet s;
    for (const QString &line : text.split(u'\n')) {
        const auto m = tag.match(line);
        if (!m.hasMatch())
            continue;
        s.tags << m.captured(1);
        // A tag with nothing after it still adds an empty list, which keeps the two lists the same
        // length.
        s.lines << m.captured(2).split(u' ', Qt::SkipEmptyParts);
    }
    return s;
}

} // namespace

// initTestCase() collects the tracks that offer all seven transpositions, and both tests walk that
// list. One decodes the audio and compares the spectra of the original and each key; the other
// works on the chord sheets in the JSON alone.
class TestServerAudio : public QObject
{
    Q_OBJECT

    ServerHarness server;
    QTemporaryDir tmp;
    QList<QJsonObject> fullTracks;

    // Fetches an absolute address of the server and returns mono samples at kRate. Any failure
    // gives an empty vector, which the length checks of the caller then report.
    std::vector<float> decode(const QString &address)
    {
        const auto r = server.get(address.mid(server.base().size()));
        if (r.status != 200)
            return {};
        // Every call overwrites the same two files, so two decodes must not run at once.
        const QString mp3 = tmp.filePath(QStringLiteral("in.mp3")), raw = tmp.filePath(QStringLiteral("out.raw"));
        QFile f(mp3);
        if (!f.open(QIODevice::WriteOnly) || f.write(r.body) != r.body.size())
            return {};
        // Closing flushes the data before the other process opens the file.
        f.close();
        QProcess p;
        p.start(QStringLiteral("gst-launch-1.0"),
                {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + mp3, QStringLiteral("!"),
                 QStringLiteral("decodebin"), QStringLiteral("!"), QStringLiteral("audioconvert"), QStringLiteral("!"),
                 QStringLiteral("audioresample"), QStringLiteral("!"),
                 QStringLiteral("audio/x-raw,format=F32LE,channels=1,rate=%1").arg(kRate), QStringLiteral("!"),
                 QStringLiteral("filesink"), QStringLiteral("location=") + raw});
        // A missing program or a run beyond 60 s ends here as false, like a failed pipeline.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        QFile out(raw);
        if (!out.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = out.readAll();
        std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
        // The output has no header: it is a bare array of 32-bit floats, copied as it stands.
        memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
        return samples;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.error()));
        for (int page = 0; page < 10; ++page) {
            const QJsonArray media = server.post(QStringLiteral("fetch_media"), {{QStringLiteral("page"), page}}, false)
                                         .json.value(QStringLiteral("media")).toArray();
            for (const QJsonValue &v : media) {
                bool all = true;
                for (const auto &[key, shift] : kKeys)
                    all = all && !v.toObject().value(QLatin1String(key)).toString().isEmpty();
                if (all)
                    fullTracks << v.toObject();
            }
        }
        // Without a minimum, the loops of both tests would pass on an empty list.
        QVERIFY(fullTracks.size() >= 3);
    }
    void cleanupTestCase() { server.stop(); }

    void everyKeyIsReallyTransposed()
    {
        int checked = 0;
        for (const QJsonObject &track : fullTracks) {
            const QString title = track.value(QStringLiteral("title")).toString();
            const auto base = decode(track.value(QStringLiteral("stream")).toString());
            // Twenty seconds give at least 13 full frames to compare.
            QVERIFY2(base.size() > size_t(kRate) * 20, qPrintable(title));
            // Same length (within a frame of the encoder) in every key: the same arrangement.
            const auto baseFrames = semitoneFrames(base);
            const auto baseProfile = total(baseFrames);
            for (const auto &[key, shift] : kKeys) {
                const auto variant = decode(track.value(QLatin1String(key)).toString());
                // The sizes are unsigned, so they become doubles before the subtraction; a shorter
                // variant would otherwise wrap to a huge number.
                QVERIFY2(std::abs(double(variant.size()) - double(base.size())) < kRate * 0.1, qPrintable(title));
                const auto frames = semitoneFrames(variant);
                const auto profile = total(frames);
                double margin = 0;
                // A check on the whole track: the summed spectrum must fit best at exactly the
                // promised shift, and clearly better than at the runner-up.
                const int found = bestShift(baseProfile, profile, &margin);
                QVERIFY2(found == shift, qPrintable(QStringLiteral("%1 key %2: spectrum lines up at %3").arg(title).arg(shift).arg(found)));
                QVERIFY2(margin > 0.02, qPrintable(QStringLiteral("%1 key %2: weak match %3").arg(title).arg(shift).arg(margin)));
                double share = 0;
                // A second check, moment by moment: with shift -4 a move of 8 also passes, being
                // one octave off, but the move must hold in more than half of the counted frames.
                const int moved = dominantPitchMove(baseFrames, frames, &share);
                // Up to octaves: at the ends of the analysed range a note's octave can take the lead.
                QVERIFY2(((moved - shift) % 12 + 12) % 12 == 0 && share > 0.5,
                         qPrintable(QStringLiteral("%1 key %2: dominant pitch moved %3 (%4 of the time)").arg(title).arg(shift).arg(moved).arg(share)));
                ++checked;
            }
        }
        QCOMPARE(checked, fullTracks.size() * 7);
    }

    void chordSheetsFollowTheKeyAndTheLyricsTags()
    {
        // Splits a chord into root, quality and optional bass: "Bbm7" is Bb and m7, "D7/F#" is D,
        // 7 and F#.
        static const QRegularExpression chord(QStringLiteral("^([A-G][#b]?)([^/]*)(?:/([A-G][#b]?))?$"));
        for (const QJsonObject &track : fullTracks) {
            const QString title = track.value(QStringLiteral("title")).toString();
            const Sheet lyrics = parseSheet(track.value(QStringLiteral("lyricsnochords")).toString());
            const Sheet base = parseSheet(track.value(QStringLiteral("chord")).toString());
            QVERIFY(base.tags.size() >= 8);
            QCOMPARE(base.tags, lyrics.tags); // pairs line for line in the lyrics view
            for (const auto &[key, shift] : kKeys) {
                // The sheet of a key shares its number: source7 goes with chord7.
                const Sheet sheet = parseSheet(track.value(QString::fromLatin1(key).replace(QStringLiteral("source"), QStringLiteral("chord"))).toString());
                QCOMPARE(sheet.tags, lyrics.tags);
                // Sizes are compared before the loops index both sheets with the same l and c.
                QCOMPARE(sheet.lines.size(), base.lines.size());
                for (int l = 0; l < base.lines.size(); ++l) {
                    QCOMPARE(sheet.lines[l].size(), base.lines[l].size());
                    for (int c = 0; c < base.lines[l].size(); ++c) {
                        const auto a = chord.match(base.lines[l][c]);
                        const auto b = chord.match(sheet.lines[l][c]);
                        QVERIFY2(a.hasMatch() && b.hasMatch(), qPrintable(base.lines[l][c] + u' ' + sheet.lines[l][c]));
                        // Adding 24 keeps the difference positive. G to E at shift -3 is 4 - 7 +
                        // 24 = 21, which is 9 modulo 12, as is -3 + 12. Comparing pitch classes
                        // lets A# and Bb count as the same root.
                        QCOMPARE((pitchClass(b.captured(1)) - pitchClass(a.captured(1)) + 24) % 12, (shift + 12) % 12);
                        QCOMPARE(b.captured(2), a.captured(2)); // same quality
                        // A slash bass must be in both chords or in neither, and it moves by the
                        // same shift as the root.
                        QCOMPARE(b.captured(3).isEmpty(), a.captured(3).isEmpty());
                        if (!a.captured(3).isEmpty())
                            QCOMPARE((pitchClass(b.captured(3)) - pitchClass(a.captured(3)) + 24) % 12, (shift + 12) % 12);
                    }
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestServerAudio)
#include "tst_server_audio.moc"

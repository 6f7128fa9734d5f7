/*
 * Turns an arrangement into mono samples by software synthesis and stores samples as a 16-bit WAV
 * file. render() first adds each note into one buffer from wavetable oscillators with envelopes,
 * then adds the drum hits, and finally normalises the sum and fades out its end. The wavetables
 * are built once and shared by all notes, while a single noise generator is shared by the drum
 * hits of one render. Its seed is fixed, so the same arrangement and shift give the same samples.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tvs::seed {

namespace {

constexpr int kTable = 2048;
constexpr double kTau = 6.283185307179586;

using Table = std::array<float, kTable + 1>;

// Sums sine harmonics, the first list entry being the fundamental, and scales the result to a peak
// of 1 so that the voices' gains are comparable. At least one harmonic must be non-zero because
// the peak is a divisor. The loop includes index kTable, a copy of the start of the cycle that
// lookup() needs for interpolation.
Table makeTable(const std::vector<float> &harmonics)
{
    Table t{};
    for (int i = 0; i <= kTable; ++i) {
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(kTau * double(h + 1) * i / kTable);
        t[size_t(i)] = float(v);
    }
    float peak = 0;
    for (float v : t)
        peak = std::max(peak, std::abs(v));
    for (float &v : t)
        v /= peak;
    return t;
}

// Levels of n harmonics falling as 1 / k^power: a power of 2 gives 1, 0.25, 0.11, a duller sound
// than a power of 1 with 1, 0.5, 0.33. The even harmonics can be weakened separately, as for the
// reed table.
std::vector<float> series(int n, double power, bool oddOnly = false, double evenLevel = 1.0)
{
    std::vector<float> h;
    for (int k = 1; k <= n; ++k) {
        double a = 1.0 / std::pow(k, power);
        if (k % 2 == 0)
            a *= oddOnly ? 0.0 : evenLevel;
        h.push_back(float(a));
    }
    return h;
}

// Bright and dull tables crossfaded over the note give a closing-filter feel.
struct Voice
{
    const Table *bright;
    const Table *dull;
    // Attack is the length in seconds of a linear rise; decay, release and darken are time
    // constants in seconds. Sustain is the level that the decay approaches.
    float attack, decay, sustain, release, darken, detuneCents, gain;
};

// The position in the array is the instrument number used in notes, so new voices go at the end.
// Numbers out of range are clamped to the nearest voice.
const Voice &voice(int instrument)
{
    static const Table pluckBright = makeTable(series(12, 1.0));
    static const Table pluckDull = makeTable(series(5, 2.0));
    static const Table pad = makeTable({1.0f, 0.45f, 0.3f, 0.18f, 0.1f, 0.06f});
    static const Table reed = makeTable(series(11, 1.0, false, 0.35));
    static const Table saw = makeTable(series(14, 1.0));
    static const Table sawDull = makeTable(series(6, 1.5));
    static const Table bass = makeTable({1.0f, 0.55f, 0.25f, 0.12f});
    static const Table sine = makeTable({1.0f, 0.08f});
    static const Voice voices[] = {
        {&pluckBright, &pluckDull, 0.003f, 0.35f, 0.0f, 0.08f, 0.12f, 0.0f, 0.32f}, // pluck
        {&pluckBright, &sine, 0.004f, 0.7f, 0.08f, 0.25f, 0.25f, 0.0f, 0.35f},     // piano
        {&pad, &pad, 0.18f, 1.2f, 0.7f, 0.35f, 1.0f, 4.0f, 0.22f},                  // pad
        {&reed, &reed, 0.03f, 0.6f, 0.75f, 0.08f, 1.0f, 7.0f, 0.2f},                // accordion
        {&saw, &sawDull, 0.004f, 0.25f, 0.25f, 0.05f, 0.2f, 6.0f, 0.22f},           // saw
        {&bass, &bass, 0.006f, 0.6f, 0.35f, 0.06f, 1.0f, 0.0f, 0.75f},              // bass
        {&pluckDull, &sine, 0.004f, 0.5f, 0.0f, 0.1f, 0.3f, 0.0f, 0.38f},           // nylon
    };
    return voices[std::clamp(instrument, 0, 6)];
}

// Phases are 32-bit fixed point: the top 11 bits index the table, the rest interpolate.
inline float lookup(const Table &t, uint32_t phase)
{
    // The index is at most 2047, so reading entry i + 1 stays within the table thanks to its extra
    // last entry.
    const uint32_t i = phase >> 21;
    const float f = float(phase & 0x1FFFFFu) * (1.0f / 2097152.0f);
    return t[i] + (t[i + 1] - t[i]) * f;
}

void addNote(std::vector<float> &out, const NoteEvent &n, int shift)
{
    const Voice &v = voice(n.instrument);
    // MIDI note 69 is 440 Hz and twelve semitones double the frequency; the shift is applied here,
    // before any synthesis.
    const double freq = 440.0 * std::pow(2.0, (n.midi + shift - 69) / 12.0);
    const double detune = std::pow(2.0, v.detuneCents / 1200.0);
    // A full cycle is 2^32, so the phase wraps by itself through unsigned overflow. At 440 Hz the
    // step is about 85.7 million per sample.
    const uint32_t inc1 = uint32_t(std::llround(freq / kSampleRate * 4294967296.0));
    const uint32_t inc2 = uint32_t(std::llround(freq * detune / kSampleRate * 4294967296.0));
    const size_t start = size_t(n.start * kSampleRate);
    const size_t held = size_t(n.length * kSampleRate);
    // After four release time constants about 2% of the level is left, and the note is cut there.
    const size_t total = held + size_t(v.release * 4 * kSampleRate);
    const size_t attack = std::max<size_t>(1, size_t(v.attack * kSampleRate));
    const float decayStep = float(std::exp(-1.0 / (v.decay * kSampleRate)));
    const float darkStep = float(std::exp(-1.0 / (v.darken * kSampleRate)));
    const float releaseStep = float(std::exp(-1.0 / (v.release * kSampleRate)));
    const float level = v.gain * n.velocity;
    // The second oscillator starts a quarter cycle ahead, so the two do not begin in step.
    uint32_t p1 = 0, p2 = 1u << 30;
    float decay = 1, dark = 1, rel = 1, env = 0;
    const bool twoOsc = v.detuneCents > 0;
    const bool oneTable = v.bright == v.dull;
    // Cuts a note that runs past the buffer, and gives 0 for one that starts after its end.
    const size_t end = std::min(total, out.size() > start ? out.size() - start : 0);
    float *dst = out.data() + start;
    for (size_t i = 0; i < end; ++i) {
        if (i < attack) {
            env = float(i) / float(attack);
        } else {
            decay *= decayStep;
            env = v.sustain + (1 - v.sustain) * decay;
            // Nothing audible is left of this note.
            if (env * rel < 2e-4f)
                break;
        }
        // The release multiplies the envelope instead of replacing it, so a note let go during its
        // attack or decay continues from its current level without a jump.
        if (i >= held)
            rel *= releaseStep;
        float s;
        if (oneTable) {
            s = lookup(*v.bright, p1);
        } else {
            dark *= darkStep;
            s = lookup(*v.bright, p1) * dark + lookup(*v.dull, p1) * (1 - dark);
        }
        if (twoOsc) {
            // Averaging keeps the pair within the same peak as a single oscillator.
            s = 0.5f * (s + lookup(*v.bright, p2));
            p2 += inc2;
        }
        dst[i] += s * env * rel * level;
        p1 += inc1;
    }
}

// A linear congruential generator that relies on 32-bit wrap-around; the signed reading of the
// state is scaled to -1 to 1.
struct Noise
{
    uint32_t state = 22222;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state)) / 2147483648.0f;
    }
};

// Adds one drum hit to the mix. The noise state carries on from hit to hit, so repeated snares and
// hats differ slightly, and reordering the hits changes the samples.
void addHit(std::vector<float> &out, const DrumHit &h, Noise &noise)
{
    const size_t start = size_t(h.time * kSampleRate);
    auto put = [&](size_t i, float v) {
        if (start + i < out.size())
            out[start + i] += v * h.velocity;
    };
    switch (h.kind) {
    // Drums stay under the pitched parts, so that the key of a moment is the notes'.
    case 0: { // kick: a falling sine
        double phase = 0;
        const size_t n = size_t(0.28 * kSampleRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kSampleRate;
            // The pitch falls from 110 Hz towards 45 Hz. The phase is accumulated because the
            // frequency changes with every sample.
            const double f = 45 + 65 * std::exp(-t / 0.03);
            phase += f / kSampleRate;
            put(i, float(std::sin(kTau * phase) * std::exp(-t / 0.05) * 0.22));
        }
        break;
    }
    case 1: { // snare: noise and a short tone
        float lp = 0;
        const size_t n = size_t(0.2 * kSampleRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kSampleRate;
            const float x = noise.next();
            // A one-pole low-pass; subtracting it from the noise below leaves the bright part.
            lp += 0.5f * (x - lp);
            put(i, float((x - lp) * std::exp(-t / 0.05) * 0.35 + std::sin(kTau * 185 * t) * std::exp(-t / 0.02) * 0.08));
        }
        break;
    }
    case 2:   // hat: bright noise
    case 4: { // shaker: softer, longer
        const bool hat = h.kind == 2;
        float prev = 0;
        const size_t n = size_t((hat ? 0.05 : 0.08) * kSampleRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kSampleRate;
            const float x = noise.next();
            // The difference of neighbouring samples suppresses low frequencies.
            const float hp = x - prev;
            prev = x;
            put(i, float(hp * std::exp(-t / (hat ? 0.012 : 0.025)) * (hat ? 0.22 : 0.14)));
        }
        break;
    }
    case 3: { // rim: a click
        const size_t n = size_t(0.03 * kSampleRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kSampleRate;
            put(i, float(std::sin(kTau * 1700 * t) * std::exp(-t / 0.006) * 0.3));
        }
        break;
    }
    case 5: { // surdo: a low drum
        const size_t n = size_t(0.45 * kSampleRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kSampleRate;
            put(i, float(std::sin(kTau * (62 + 20 * std::exp(-t / 0.02)) * t) * std::exp(-t / 0.12) * 0.3));
        }
        break;
    }
    default: { // triangle
        const size_t n = size_t(0.3 * kSampleRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kSampleRate;
            put(i, float((std::sin(kTau * 4200 * t) + 0.6 * std::sin(kTau * 5870 * t)) * std::exp(-t / 0.08) * 0.08));
        }
        break;
    }
    }
}

} // namespace

std::vector<float> render(const Arrangement &arr, int shift)
{
    std::vector<float> out(size_t(arr.seconds * kSampleRate), 0.0f);
    for (const NoteEvent &n : arr.notes)
        addNote(out, n, shift);
    Noise noise;
    for (const DrumHit &h : arr.hits)
        addHit(out, h, noise);
    // The small floor prevents a division by zero when the arrangement is silent.
    float peak = 1e-6f;
    for (float v : out)
        peak = std::max(peak, std::abs(v));
    const float gain = 0.9f / peak;
    const size_t fade = size_t(0.8 * kSampleRate);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] *= gain;
        // Written as a sum because size minus fade would wrap around for a clip shorter than 0.8
        // seconds.
        if (i + fade > out.size())
            out[i] *= float(out.size() - i) / float(fade);
    }
    return out;
}

bool writeWav(const std::string &path, const std::vector<float> &samples)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    auto u32 = [f](uint32_t v) {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v) {
        const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first eight bytes: one second of sound has 44100 data bytes
    // and stores 44136.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    std::vector<int16_t> pcm(samples.size());
    // Clamping comes first, since a sample beyond full scale would not fit in 16 bits.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    // WAV is little-endian, like every machine this runs on.
    const bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered data may be lost there.
    return std::fclose(f) == 0 && ok;
}

} // namespace tvs::seed

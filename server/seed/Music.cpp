/*
 * Turns a song's chords, tempo and style into timed notes and drum hits, and into text sheets of
 * chords and lyrics. All of them share one form of 18 bars with four beats each: bar 0 opens on
 * the tonic, bars 1 to 8 play the verse twice, bars 9 to 16 the chorus twice, and bar 17 closes on
 * the tonic. chordOfBar holds that form for bars 0 to 16. arrange walks it through barPattern, and
 * both sheets take their time tags from secondsPerBar, so sound and text stay in step.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tvs::seed {

namespace {

// The % operator keeps the sign in C++, so the second step lifts negative values: -4 becomes 8.
int mod12(int v)
{
    return ((v % 12) + 12) % 12;
}

// Events store these as plain ints, so reordering either enum changes the numbers that arrange
// hands out.
enum Instrument { Pluck, Piano, Pad, Accordion, Saw, Bass, Nylon };
enum Drum { Kick, Snare, Hat, Rim, Shaker, Surdo, Triangle };

std::string timeTag(double seconds)
{
    // Rounding to hundredths before splitting lets the carry reach the minutes: 59.999 s gives
    // [01:00.00], not a seconds field of 60.
    const long cs = std::lround(seconds * 100.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%02ld:%02ld.%02ld]", cs / 6000, (cs / 100) % 60, cs % 100);
    return buf;
}

// The eight bars of lyrics use the verse twice, then the chorus twice.
const Chord &chordOfBar(const Song &s, int bar, Chord &tonicChord)
{
    // Filled on each call, even when a song chord is returned; chordSheet relies on that for its
    // last line. The returned reference points into this storage or into the song, so it must not
    // outlive them.
    tonicChord = Chord{s.tonic, "", -1};
    if (bar <= 0 || bar >= 17)
        return tonicChord;
    // Both sections need four chords. Bar 6 gives index (6 - 1) % 4 = 1, the second verse chord;
    // bar 9 starts the chorus at index 0.
    if (bar <= 8)
        return s.verse[size_t((bar - 1) % 4)];
    return s.chorus[size_t((bar - 9) % 4)];
}

int chordBase(int pc)
{
    // C is pitch class 0, and mod12(-4) is 8, so it lands on 60, while E itself gives 52.
    return 52 + mod12(pc - 4); // E3 .. D#4
}

int bassNote(const Chord &c)
{
    // A slash bass wins over the root: C/G has bass 7, which gives 28 + 3 = 31.
    return 28 + mod12((c.bass >= 0 ? c.bass : c.root) - 4); // E1 .. D#2
}

struct Builder
{
    const Song &song;
    Arrangement out;
    double beat;

    void note(double bar, double beatInBar, double beats, int midi, int inst, float vel)
    {
        // Bars and beats become seconds here. At tempo 120 a beat lasts 0.5 s, so bar 2, beat 1
        // starts at 9 * 0.5 = 4.5 s.
        const double t = (bar * 4 + beatInBar) * beat;
        out.notes.push_back(NoteEvent{float(t), float(beats * beat), midi, inst, vel});
    }
    void chord(double bar, double at, double beats, const Chord &c, int inst, float vel, int octave = 0,
               double strum = 0)
    {
        const int base = chordBase(c.root) + 12 * octave;
        int i = 0;
        for (int iv : chordTones(c.quality)) {
            // strum is in seconds, not beats, so the spread between strings does not change with
            // the tempo. With 0.012 the third tone starts 24 ms after the first.
            const double t = (bar * 4 + at) * beat + strum * i++;
            out.notes.push_back(NoteEvent{float(t), float(beats * beat), base + iv, inst, vel});
        }
    }
    void hit(double bar, double at, int kind, float vel)
    {
        out.hits.push_back(DrumHit{float((bar * 4 + at) * beat), kind, vel});
    }
};

// Adds one bar of the song's style. Positions and lengths are in beats, so e * 0.5 steps through
// eighth notes. The fifth is counted from the bass note, which for a slash chord is not the root.
void barPattern(Builder &b, int bar, const Chord &c)
{
    const int bass = bassNote(c);
    const int fifth = bass + 7;
    switch (b.song.style) {
    case Style::Sertanejo:
        for (int e = 0; e < 8; ++e)
            b.chord(bar, e * 0.5, 0.45, c, Pluck, e % 2 ? 0.45f : 0.7f, 0, 0.012);
        b.note(bar, 0, 1.8, bass, Bass, 0.9f);
        b.note(bar, 2, 1.8, fifth, Bass, 0.8f);
        for (int e = 0; e < 8; ++e)
            b.hit(bar, e * 0.5, Hat, e % 2 ? 0.25f : 0.35f);
        b.hit(bar, 0, Kick, 0.8f);
        b.hit(bar, 2, Kick, 0.7f);
        b.hit(bar, 1, Snare, 0.6f);
        b.hit(bar, 3, Snare, 0.6f);
        break;
    case Style::Gospel:
        b.chord(bar, 0, 4, c, Pad, 0.5f);
        for (int e = 0; e < 8; ++e) {
            const auto tones = chordTones(c.quality);
            // The piano climbs through the chord tones an octave above the pad and wraps round by
            // the list's size, which chordTones may vary.
            const int n = chordBase(c.root) + 12 + tones[size_t(e) % tones.size()];
            b.note(bar, e * 0.5, 0.9, n, Piano, 0.45f);
        }
        b.note(bar, 0, 1.9, bass, Bass, 0.9f);
        b.note(bar, 2, 1.9, bass, Bass, 0.8f);
        b.hit(bar, 0, Kick, 0.7f);
        b.hit(bar, 2.5, Kick, 0.5f);
        b.hit(bar, 2, Snare, 0.5f);
        for (int q = 0; q < 4; ++q)
            b.hit(bar, q, Hat, 0.2f);
        break;
    case Style::Bossa:
        for (double at : {0.0, 1.5, 2.5, 3.5})
            b.chord(bar, at, 0.8, c, Nylon, 0.55f, 0, 0.008);
        b.note(bar, 0, 1.4, bass, Bass, 0.85f);
        b.note(bar, 1.5, 0.5, fifth, Bass, 0.7f);
        b.note(bar, 2, 1.4, bass, Bass, 0.85f);
        b.note(bar, 3.5, 0.5, fifth, Bass, 0.7f);
        for (double at : {0.0, 1.5, 3.0})
            b.hit(bar, at, Rim, 0.5f);
        for (int e = 0; e < 8; ++e)
            b.hit(bar, e * 0.5, Shaker, e % 2 ? 0.2f : 0.3f);
        b.hit(bar, 0, Kick, 0.5f);
        b.hit(bar, 2, Kick, 0.45f);
        break;
    case Style::Samba:
        for (int e = 0; e < 8; ++e)
            b.chord(bar, e * 0.5, 0.35, c, Pluck, e % 2 ? 0.6f : 0.35f, 1, 0.006);
        b.note(bar, 0, 0.9, bass, Bass, 0.85f);
        b.note(bar, 1.5, 0.4, fifth, Bass, 0.6f);
        b.note(bar, 2, 0.9, bass, Bass, 0.85f);
        b.note(bar, 3.5, 0.4, bass + 12, Bass, 0.6f);
        b.hit(bar, 1, Surdo, 0.9f);
        b.hit(bar, 3, Surdo, 0.9f);
        // Sixteenth notes, with the accent halfway through each beat: s = 2, 6, 10 and 14 fall on
        // 0.5, 1.5, 2.5 and 3.5.
        for (int s = 0; s < 16; ++s)
            b.hit(bar, s * 0.25, Shaker, s % 4 == 2 ? 0.35f : 0.18f);
        break;
    case Style::Forro:
        b.chord(bar, 0, 1.4, c, Accordion, 0.45f);
        b.chord(bar, 1.5, 0.4, c, Accordion, 0.35f);
        b.chord(bar, 2, 1.9, c, Accordion, 0.45f);
        b.note(bar, 0, 1.4, bass, Bass, 0.9f);
        b.note(bar, 1.5, 0.4, fifth, Bass, 0.7f);
        b.note(bar, 2, 1.9, bass, Bass, 0.85f);
        for (double at : {0.0, 1.5, 2.0, 3.5})
            b.hit(bar, at, Kick, 0.7f);
        b.hit(bar, 3, Snare, 0.35f);
        for (int e = 0; e < 8; ++e)
            b.hit(bar, e * 0.5, Triangle, e % 2 ? 0.35f : 0.15f);
        break;
    case Style::Rock: {
        // The guitar drops the chord's quality and plays root, fifth and octave, while the bass
        // line still follows a slash bass.
        const Chord power{c.root, "5", -1};
        for (int e = 0; e < 8; ++e)
            b.chord(bar, e * 0.5, 0.45, power, Saw, e % 2 ? 0.4f : 0.5f, -1);
        for (int e = 0; e < 8; ++e)
            b.note(bar, e * 0.5, 0.45, bass, Bass, 0.8f);
        b.hit(bar, 0, Kick, 0.85f);
        b.hit(bar, 1.5, Kick, 0.6f);
        b.hit(bar, 2, Kick, 0.8f);
        b.hit(bar, 1, Snare, 0.75f);
        b.hit(bar, 3, Snare, 0.75f);
        for (int e = 0; e < 8; ++e)
            b.hit(bar, e * 0.5, Hat, 0.3f);
        break;
    }
    }
}

} // namespace

// The -1 that means no slash bass has to pass through unchanged; mod12 would turn it into a real
// pitch class.
Chord transpose(const Chord &c, int semitones)
{
    return Chord{mod12(c.root + semitones), c.quality, c.bass < 0 ? -1 : mod12(c.bass + semitones)};
}

bool prefersFlats(int tonic)
{
    switch (mod12(tonic)) {
    case 1: case 3: case 5: case 8: case 10: return true;
    default: return false;
    }
}

std::string noteName(int pc, bool flats)
{
    static const char *sharp[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    static const char *flat[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    return (flats ? flat : sharp)[mod12(pc)];
}

std::string chordName(const Chord &c, bool flats)
{
    std::string s = noteName(c.root, flats) + c.quality;
    if (c.bass >= 0)
        s += "/" + noteName(c.bass, flats);
    return s;
}

// An unlisted quality falls through to the major triad with its octave. Tones run from low to
// high, the order in which Builder::chord strums them. The 9 chord leaves out the fifth to stay at
// four notes.
std::vector<int> chordTones(const std::string &q)
{
    if (q == "m")
        return {0, 3, 7, 12};
    if (q == "7")
        return {0, 4, 7, 10};
    if (q == "m7")
        return {0, 3, 7, 10};
    if (q == "maj7")
        return {0, 4, 7, 11};
    if (q == "sus4")
        return {0, 5, 7, 12};
    if (q == "6")
        return {0, 4, 7, 9};
    if (q == "9")
        return {0, 4, 10, 14};
    if (q == "5")
        return {0, 7, 12};
    return {0, 4, 7, 12};
}

double secondsPerBar(const Song &song)
{
    return 4 * 60.0 / song.tempo;
}

// Eighteen bars plus 1.5 s for the last notes to fade. At tempo 120 a bar is 2 s, so the song
// lasts 37.5 s.
double songSeconds(const Song &song)
{
    return 18 * secondsPerBar(song) + 1.5;
}

Arrangement arrange(const Song &song)
{
    Builder b{song, {}, 60.0 / song.tempo};
    Chord tonic;
    // Covers bars 0 to 16; the closing bar is written by hand below because it holds one chord
    // instead of the style's pattern.
    for (int bar = 0; bar < 17; ++bar)
        barPattern(b, bar, chordOfBar(song, bar, tonic));
    // Last bar: one long chord over the root.
    const Chord end{song.tonic, "", -1};
    const int inst = song.style == Style::Rock ? Saw : song.style == Style::Forro ? Accordion : Pad;
    b.chord(17, 0, 4, end, inst, 0.5f, song.style == Style::Rock ? -1 : 0);
    b.note(17, 0, 4, bassNote(end), Bass, 0.9f);
    b.hit(17, 0, Kick, 0.8f);
    b.out.seconds = float(songSeconds(song));
    return b.out;
}

std::string chordSheet(const Song &song, int shift)
{
    // The spelling follows the key after the shift, so one song may show sharps in one variant and
    // flats in another.
    const bool flats = prefersFlats(song.tonic + shift);
    const double bar = secondsPerBar(song);
    Chord tonic;
    std::string out = timeTag(0) + chordName(transpose(chordOfBar(song, 0, tonic), shift), flats) + "\n";
    for (int i = 0; i < 8; ++i) {
        const int first = 1 + 2 * i;
        const std::string a = chordName(transpose(chordOfBar(song, first, tonic), shift), flats);
        const std::string b = chordName(transpose(chordOfBar(song, first + 1, tonic), shift), flats);
        // The second chord sits over the word nearest the middle of the line.
        const std::string &line = song.lines[size_t(i)];
        // Starts at the middle byte and steps back to the start of that word. For "ab cd ef" it
        // goes from 4 to 3, the start of "cd". A line with no earlier space ends at 0.
        size_t col = line.size() / 2;
        while (col > 0 && line[col - 1] != ' ')
            --col;
        // Columns count characters, not UTF-8 bytes.
        size_t chars = 0;
        for (size_t k = 0; k < col; ++k)
            chars += (static_cast<unsigned char>(line[k]) & 0xC0) != 0x80;
        // Leaves at least two spaces between the chord names, and keeps the unsigned subtraction
        // below from wrapping when the first name is longer than the text before the second.
        chars = std::max(chars, a.size() + 2);
        out += timeTag(first * bar) + a + std::string(chars - a.size(), ' ') + b + "\n";
    }
    out += timeTag(17 * bar) + chordName(transpose(tonic, shift), flats) + "\n";
    return out;
}

// Writes ten lines, as chordSheet does: opening, eight lyric lines, closing. The // lines fill the
// bars without words so that the two sheets match line by line.
std::string lyricsSheet(const Song &song)
{
    const double bar = secondsPerBar(song);
    std::string out = timeTag(0) + "//\n";
    for (int i = 0; i < 8; ++i)
        out += timeTag((1 + 2 * i) * bar) + song.lines[size_t(i)] + "\n";
    out += timeTag(17 * bar) + "//\n";
    return out;
}

} // namespace tvs::seed

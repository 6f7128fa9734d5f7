#pragma once

#include <string>
#include <vector>

namespace tvs::seed {

// A chord by pitch classes (0 = C); `bass` is -1 unless it is a slash chord.
struct Chord
{
    int root = 0;
    std::string quality;
    int bass = -1;
};

Chord transpose(const Chord &c, int semitones);
// Keys written with flats: F, Bb, Eb, Ab, Db.
bool prefersFlats(int tonic);
std::string noteName(int pc, bool flats);
std::string chordName(const Chord &c, bool flats);
// Semitones above the root.
std::vector<int> chordTones(const std::string &quality);

enum class Style { Sertanejo, Gospel, Bossa, Samba, Forro, Rock };

struct Song
{
    int id = 0;
    std::string title;
    Style style = Style::Sertanejo;
    int tonic = 0; // pitch class of the base key
    int tempo = 120;
    std::vector<Chord> verse;  // four chords, one bar each
    std::vector<Chord> chorus; // four chords
    std::vector<std::string> lines; // eight lyric lines
    std::vector<int> shifts;        // key variants offered, 0 included
};

struct NoteEvent
{
    float start, length;
    int midi;
    int instrument;
    float velocity;
};

struct DrumHit
{
    float time;
    int kind;
    float velocity;
};

struct Arrangement
{
    std::vector<NoteEvent> notes;
    std::vector<DrumHit> hits;
    float seconds = 0;
};

// The arrangement of the song in its base key; keys shift every note.
Arrangement arrange(const Song &song);
double secondsPerBar(const Song &song);
double songSeconds(const Song &song);

// Timed sheets with the same tags line for line: chords of a key, and the lyrics.
std::string chordSheet(const Song &song, int shift);
std::string lyricsSheet(const Song &song);

} // namespace tvs::seed

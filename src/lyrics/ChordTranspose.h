#pragma once

#include <QString>

// Moving a chord sheet to another key: every chord token by the same number of
// semitones, spelt with sharps or flats as the target key is written; slash
// basses and extensions kept. A token that is not a chord stays as it stands,
// and so do the time tags.
namespace ChordTranspose {

// The pitch class (0 = C) of a root such as "C", "F#", "Bb"; -1 when it is none.
int pitchClass(QStringView root);
// Whether a key with this tonic is written with flats (minor keys by their relative major).
bool prefersFlats(int tonicPitchClass, bool minor);
// One token: the chord moved, or the token unchanged when it is not a chord.
QString chord(const QString &token, int semitones, bool flats);
// A whole sheet; the key is taken from its first chord (the tonic of these sheets).
QString sheet(const QString &text, int semitones);

} // namespace ChordTranspose

#pragma once

#include "api/Media.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <optional>

// The keys a backing track is offered in, always walked in this order (down to
// up): api/KeyVariants.h with the record fields of each.
struct PitchKey
{
    QLatin1String label;
    QString Media::*source;
    QString Media::*lyrics;
    QString Media::*chord;

    // A key is offered when its audio source is present and not "".
    bool availableIn(const Media &m) const { return !(m.*source).isEmpty(); }
};

namespace PitchKeys {
const std::array<PitchKey, 8> &table();
// Every key a player can offer, with a local shift: -6 .. +6.
inline constexpr int lowest = -6;
inline constexpr int highest = 6;
// "+2", "0", "-5".
QString labelOf(int semitones);
// The label's semitones, or nullopt when it is not a key.
std::optional<int> semitonesOf(const QString &label);
// The studio key of `m` nearest to `semitones` (a studio key of that exact key first); null if none.
const PitchKey *nearestStudioKey(const Media &m, int semitones);
int semitonesOf(const PitchKey &key);
// The preference key under which an item's chosen key is remembered: its id in decimal.
QString rememberKey(const Media &m);
} // namespace PitchKeys

// One key chip of the player page: the item it belongs to and its variant.
struct PitchChip
{
    Media item;
    QString label;
    QString streamUrl;
    QString lyrics;
    QString chord;
    // The key in semitones from the track's own, and the part shifted locally (0 for a studio key).
    int semitones = 0;
    int shift = 0;
};

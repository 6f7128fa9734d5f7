#pragma once

#include "api/Media.h"

#include <QLatin1String>
#include <QString>

#include <array>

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
};

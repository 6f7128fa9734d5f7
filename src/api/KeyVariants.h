#pragma once

// The one table of key variants a backing track is offered in: the client's
// record mapping, its quick list reader, the player's key chips and the
// reference service's seed all read it. Plain C++ (no Qt), header only, so
// that tonvela-server includes it too.

#include <array>
#include <cstddef>
#include <string_view>

namespace KeyVariants {

struct Variant
{
    int semitones;           // the shift from the track's own key
    const char *label;       // as the key chips show it ("-4" ... "0" ... "+3")
    int number;              // the N of the server's "sourceN"/"chordN"; 0 for the base key
    const char *sourceKey;   // the answer key of its audio address
    const char *chordKey;    // the answer key of its chord sheet
};

// Walked down to up; the index of a variant is its place here.
inline constexpr std::array<Variant, 8> table = {{
    {-4, "-4", 7, "source7", "chord7"},
    {-3, "-3", 1, "source1", "chord1"},
    {-2, "-2", 2, "source2", "chord2"},
    {-1, "-1", 3, "source3", "chord3"},
    {0, "0", 0, "stream", "chord"},
    {1, "+1", 4, "source4", "chord4"},
    {2, "+2", 5, "source5", "chord5"},
    {3, "+3", 6, "source6", "chord6"},
}};

inline constexpr std::size_t count = table.size();
// The index of the base key ("0").
inline constexpr std::size_t baseIndex = 4;
static_assert(table[baseIndex].semitones == 0 && table[baseIndex].number == 0);

// The variant moved by `semitones`, or null when the table has none.
constexpr const Variant *bySemitones(int semitones)
{
    for (const Variant &v : table) {
        if (v.semitones == semitones)
            return &v;
    }
    return nullptr;
}

// The variant shown as `label`, or null.
constexpr const Variant *byLabel(std::string_view label)
{
    for (const Variant &v : table) {
        if (label == v.label)
            return &v;
    }
    return nullptr;
}

// The server's number of a shift (0 for the base key and for shifts the table lacks).
constexpr int numberOf(int semitones)
{
    const Variant *v = bySemitones(semitones);
    return v ? v->number : 0;
}

} // namespace KeyVariants

/*
 * Joins each row of KeyVariants::table with the media fields at the same index, and looks keys up
 * in the result. Semitones are read from KeyVariants by a key's position, so both tables must keep
 * the same order.
 */
#include "player/PitchKeys.h"

#include "api/KeyVariants.h"

namespace PitchKeys {

const std::array<PitchKey, 8> &table()
{
    static_assert(KeyVariants::count == 8);
    // Built once on first use; its addresses then stay valid, which nearestStudioKey and
    // semitonesOf rely on.
    static const std::array<PitchKey, 8> keys = [] {
        std::array<PitchKey, 8> out{};
        const auto &fields = MediaKeys::fields();
        for (std::size_t i = 0; i < KeyVariants::count; ++i)
            out[i] = PitchKey{QLatin1String(KeyVariants::table[i].label), fields[i].stream, fields[i].lyrics,
                              fields[i].chord};
        return out;
    }();
    return keys;
}

QString labelOf(int semitones)
{
    return semitones > 0 ? QLatin1Char('+') + QString::number(semitones) : QString::number(semitones);
}

std::optional<int> semitonesOf(const QString &label)
{
    bool ok = false;
    // toInt accepts a leading plus, so labelOf's "+3" reads as 3.
    const int s = label.trimmed().toInt(&ok);
    if (!ok || s < lowest || s > highest)
        return std::nullopt;
    return s;
}

int semitonesOf(const PitchKey &key)
{
    const auto &t = table();
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Compares addresses, not contents: a copied key is not found and gives 0.
        if (&t[i] == &key)
            return KeyVariants::table[i].semitones;
    }
    return 0;
}

const PitchKey *nearestStudioKey(const Media &m, int semitones)
{
    const PitchKey *best = nullptr;
    int bestDistance = 0;
    int bestSemitones = 0;
    const auto &t = table();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i].availableIn(m))
            continue;
        const int s = KeyVariants::table[i].semitones;
        // Asked for 3 with 2 and 4 available, both are 1 away and 2 wins. For -2 and 2 around 0
        // the earlier row stays.
        const int distance = qAbs(s - semitones);
        // Equally near: the one closer to the track's own key, then the lower.
        if (!best || distance < bestDistance ||
            (distance == bestDistance && qAbs(s) < qAbs(bestSemitones))) {
            best = &t[i];
            bestDistance = distance;
            bestSemitones = s;
        }
    }
    return best;
}

QString rememberKey(const Media &m)
{
    return QString::number(m.id);
}

} // namespace PitchKeys

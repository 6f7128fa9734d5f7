#include "player/PitchKeys.h"

#include "api/KeyVariants.h"

namespace PitchKeys {

const std::array<PitchKey, 8> &table()
{
    static_assert(KeyVariants::count == 8);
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

QString rememberKey(const Media &m)
{
    return QString::number(m.id);
}

} // namespace PitchKeys

#include "player/PitchKeys.h"

namespace PitchKeys {

const std::array<PitchKey, 8> &table()
{
    static const std::array<PitchKey, 8> keys = {{
        {QLatin1String("-4"), &Media::stream_url_minus_four, &Media::lyrics_minus_four, &Media::chord_minus_four},
        {QLatin1String("-3"), &Media::stream_url_minus_three, &Media::lyrics_minus_three, &Media::chord_minus_three},
        {QLatin1String("-2"), &Media::stream_url_minus_two, &Media::lyrics_minus_two, &Media::chord_minus_two},
        {QLatin1String("-1"), &Media::stream_url_minus_one, &Media::lyrics_minus_one, &Media::chord_minus_one},
        {QLatin1String("0"), &Media::streamUrl, &Media::lyrics, &Media::chord},
        {QLatin1String("+1"), &Media::stream_url_plus_one, &Media::lyrics_plus_one, &Media::chord_plus_one},
        {QLatin1String("+2"), &Media::stream_url_plus_two, &Media::lyrics_plus_two, &Media::chord_plus_two},
        {QLatin1String("+3"), &Media::stream_url_plus_three, &Media::lyrics_plus_three, &Media::chord_plus_three},
    }};
    return keys;
}

QString rememberKey(const Media &m)
{
    return QString::number(m.id);
}

} // namespace PitchKeys

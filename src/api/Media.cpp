#include "api/Media.h"

#include "api/JsonFields.h"
#include "api/JsonList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

Result<Media> Media::fromJson(const QJsonObject &json)
{
    FieldReader r(json);
    Media m;
    m.id = r.integer(QLatin1String("id"));
    m.playlistId = r.optionalInteger(QLatin1String("playlistid"), 0);
    m.category = r.text(QLatin1String("category"));
    m.title = r.text(QLatin1String("title"));
    m.coverPhoto = r.text(QLatin1String("cover_photo"));
    m.mediaType = r.text(QLatin1String("type"));
    m.videoType = r.text(QLatin1String("video_type"));
    m.description = r.text(QLatin1String("description"));
    m.downloadUrl = r.text(QLatin1String("download_url"));
    m.canPreview = r.flag(QLatin1String("can_preview"));
    m.canDownload = r.flag(QLatin1String("can_download"));
    m.isFree = r.flag(QLatin1String("is_free"));
    m.userLiked = r.trueText(QLatin1String("user_liked"));
    m.duration = r.integer(QLatin1String("duration"));
    m.commentsCount = r.integer(QLatin1String("comments_count"));
    m.likesCount = r.integer(QLatin1String("likes_count"));
    m.previewDuration = r.integer(QLatin1String("preview_duration"));
    m.streamUrl = r.text(QLatin1String("stream"));
    m.viewsCount = r.integer(QLatin1String("views_count"));
    // The server numbers the other keys 1..7 as -3, -2, -1, +1, +2, +3, -4.
    m.stream_url_minus_four = r.text(QLatin1String("source7"));
    m.stream_url_minus_three = r.text(QLatin1String("source1"));
    m.stream_url_minus_two = r.text(QLatin1String("source2"));
    m.stream_url_minus_one = r.text(QLatin1String("source3"));
    m.stream_url_plus_three = r.text(QLatin1String("source6"));
    m.stream_url_plus_two = r.text(QLatin1String("source5"));
    m.stream_url_plus_one = r.text(QLatin1String("source4"));
    // One lyrics text serves every key: the words do not change with the key.
    m.lyrics = r.text(QLatin1String("lyricsnochords"));
    m.lyrics_minus_four = m.lyrics;
    m.lyrics_minus_three = m.lyrics;
    m.lyrics_minus_two = m.lyrics;
    m.lyrics_minus_one = m.lyrics;
    m.lyrics_plus_three = m.lyrics;
    m.lyrics_plus_two = m.lyrics;
    m.lyrics_plus_one = m.lyrics;
    m.chord = r.text(QLatin1String("chord"));
    m.chord_minus_four = r.text(QLatin1String("chord7"));
    m.chord_minus_three = r.text(QLatin1String("chord1"));
    m.chord_minus_two = r.text(QLatin1String("chord2"));
    m.chord_minus_one = r.text(QLatin1String("chord3"));
    m.chord_plus_three = r.text(QLatin1String("chord6"));
    m.chord_plus_two = r.text(QLatin1String("chord5"));
    m.chord_plus_one = r.text(QLatin1String("chord4"));
    m.http = true;
    if (r.failed())
        return r.error();
    return m;
}

Result<QList<Media>> Media::listFromJson(const QJsonValue &array)
{
    return mapJsonArray<Media>(array, &Media::fromJson);
}

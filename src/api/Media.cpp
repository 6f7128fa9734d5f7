/*
 * Builds Media records from three JSON shapes: a server list entry, a backup entry and a
 * downloaded entry. The server mapping fills the key variants by walking KeyVariants::table and
 * MediaKeys::fields() in step, so both must keep the same order. The backup mapping only picks one
 * of the other two and hands it the same object. Those read all their fields first and ask the
 * FieldReader for a failure once, before the record is returned.
 */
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
    m.viewsCount = r.integer(QLatin1String("views_count"));
    // Every key variant's audio and chords under its own answer key (KeyVariants).
    const auto &fields = MediaKeys::fields();
    // The index pairs an answer key with a member: 0 reads "source7" into stream_url_minus_four,
    // and 4 reads "stream" into streamUrl.
    for (std::size_t i = 0; i < KeyVariants::count; ++i)
        m.*fields[i].stream = r.text(QLatin1String(KeyVariants::table[i].sourceKey));
    // One lyrics text serves every key: the words do not change with the key.
    m.lyrics = r.text(QLatin1String("lyricsnochords"));
    // Must follow the read of m.lyrics. The base entry points at m.lyrics itself, so that pass
    // just assigns the text to itself.
    for (const MediaKeyFields &f : fields)
        m.*f.lyrics = m.lyrics;
    for (std::size_t i = 0; i < KeyVariants::count; ++i)
        m.*fields[i].chord = r.text(QLatin1String(KeyVariants::table[i].chordKey));
    m.http = true;
    // Has to stay behind the last read: a failure in a field read after this test would go
    // unreported.
    if (r.failed())
        return r.error();
    return m;
}

Result<Media> Media::fromBackupJson(const QJsonObject &json)
{
    FieldReader r(json);
    const qint64 itmhttp = r.integer(QLatin1String("itmhttp"));
    if (r.failed())
        return r.error();
    // This reader only served to choose; the chosen mapping starts its own over the whole object
    // and reports its own failures.
    return itmhttp == 0 ? fromJson(json) : fromDownloadedJson(json);
}

Result<Media> Media::fromDownloadedJson(const QJsonObject &json)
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
    m.viewsCount = r.integer(QLatin1String("views_count"));
    const QString empty = QStringLiteral("");
    // Clears the base key's members along with the variants, so it has to run before the three
    // "itm" reads below, which would otherwise be wiped.
    for (const MediaKeyFields &f : MediaKeys::fields()) {
        m.*f.stream = empty;
        m.*f.lyrics = empty;
        m.*f.chord = empty;
    }
    m.streamUrl = r.text(QLatin1String("itmlink"));
    m.lyrics = r.text(QLatin1String("itmlyrics"));
    m.chord = r.text(QLatin1String("itmchord"));
    m.http = true;
    if (r.failed())
        return r.error();
    return m;
}

Result<QList<Media>> Media::listFromJson(const QJsonValue &array)
{
    return mapJsonArray<Media>(array, &Media::fromJson);
}

// The entries are pointers to members, so one table serves any Media through m.*f.stream and its
// like. It is built on the first call and the reference stays valid afterwards.
const std::array<MediaKeyFields, KeyVariants::count> &MediaKeys::fields()
{
    // A swapped row would still compile but file one key's audio under another. The plain members
    // must sit at index 4, KeyVariants::baseIndex.
    static const std::array<MediaKeyFields, KeyVariants::count> all = {{
        {&Media::stream_url_minus_four, &Media::lyrics_minus_four, &Media::chord_minus_four},
        {&Media::stream_url_minus_three, &Media::lyrics_minus_three, &Media::chord_minus_three},
        {&Media::stream_url_minus_two, &Media::lyrics_minus_two, &Media::chord_minus_two},
        {&Media::stream_url_minus_one, &Media::lyrics_minus_one, &Media::chord_minus_one},
        {&Media::streamUrl, &Media::lyrics, &Media::chord},
        {&Media::stream_url_plus_one, &Media::lyrics_plus_one, &Media::chord_plus_one},
        {&Media::stream_url_plus_two, &Media::lyrics_plus_two, &Media::chord_plus_two},
        {&Media::stream_url_plus_three, &Media::lyrics_plus_three, &Media::chord_plus_three},
    }};
    return all;
}

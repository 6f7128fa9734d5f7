/*
 * Builds Downloads records from three sources (a database row, a backup object, a Media about to
 * be downloaded), turns them back into Media for playing, and derives the file names that
 * downloads are stored under. Each builder fills in what its source provides and forces the values
 * that follow from where the entry came from, such as its status. The name helpers work on text
 * alone: fileNameFor takes the last segment of an address and keeps just its extension, while
 * isBareFileName tests a stored name before it is joined to a folder.
 */
#include "library/Downloads.h"

#include "api/JsonFields.h"
#include "api/Media.h"
#include "library/MediaRows.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The fields a Downloads entry shares with a Media, copied one to one.
void copyShared(const Downloads &from, Media &to)
{
    // Keep this list in step with both structs: a field left out here silently keeps its Media
    // default. playlistId is not copied; both callers set it to 0.
    to.id = from.id;
    to.commentsCount = from.commentsCount;
    to.likesCount = from.likesCount;
    to.previewDuration = from.previewDuration;
    to.duration = from.duration;
    to.viewsCount = from.viewsCount;
    to.category = from.category;
    to.title = from.title;
    to.coverPhoto = from.coverPhoto;
    to.mediaType = from.mediaType;
    to.videoType = from.videoType;
    to.description = from.description;
    to.downloadUrl = from.downloadUrl;
    to.streamUrl = from.streamUrl;
    to.canPreview = from.canPreview;
    to.canDownload = from.canDownload;
    to.isFree = from.isFree;
    to.userLiked = from.userLiked;
    to.http = from.http;
    to.stream_url_minus_four = from.stream_url_minus_four;
    to.stream_url_minus_three = from.stream_url_minus_three;
    to.stream_url_minus_two = from.stream_url_minus_two;
    to.stream_url_minus_one = from.stream_url_minus_one;
    to.stream_url_plus_three = from.stream_url_plus_three;
    to.stream_url_plus_two = from.stream_url_plus_two;
    to.stream_url_plus_one = from.stream_url_plus_one;
    to.lyrics = from.lyrics;
    to.lyrics_minus_four = from.lyrics_minus_four;
    to.lyrics_minus_three = from.lyrics_minus_three;
    to.lyrics_minus_two = from.lyrics_minus_two;
    to.lyrics_minus_one = from.lyrics_minus_one;
    to.lyrics_plus_three = from.lyrics_plus_three;
    to.lyrics_plus_two = from.lyrics_plus_two;
    to.lyrics_plus_one = from.lyrics_plus_one;
    to.chord = from.chord;
    to.chord_minus_four = from.chord_minus_four;
    to.chord_minus_three = from.chord_minus_three;
    to.chord_minus_two = from.chord_minus_two;
    to.chord_minus_one = from.chord_minus_one;
    to.chord_plus_three = from.chord_plus_three;
    to.chord_plus_two = from.chord_plus_two;
    to.chord_plus_one = from.chord_plus_one;
}

} // namespace

Result<Downloads> Downloads::fromMap(const QVariantMap &row)
{
    Downloads d;
    if (Result<Done> r = MediaRows::assignTo(d, row); !r)
        return r.error();
    // Set after assignTo so that these values win over the row: a stored canPreview of false still
    // reads back as true.
    d.status = DownloadStatus::finished;
    d.canPreview = true;
    d.isFree = true;
    d.previewDuration = 0;
    d.playlistId.reset();
    d.error.clear();
    return d;
}

Result<Downloads> Downloads::fromJson(const QJsonObject &json)
{
    // The reader remembers a failed field, so the reads below need no check of their own; failed()
    // is asked once at the end, and the half-filled record is then discarded.
    FieldReader r(json);
    Downloads d;
    d.id = r.integer(QLatin1String("id"));
    d.category = r.text(QLatin1String("category"));
    d.title = r.text(QLatin1String("title"));
    d.coverPhoto = r.text(QLatin1String("cover_photo"));
    d.mediaType = r.text(QLatin1String("type"));
    d.videoType = r.text(QLatin1String("video_type"));
    d.description = r.text(QLatin1String("description"));
    d.downloadUrl = r.text(QLatin1String("download_url"));
    d.canPreview = r.flag(QLatin1String("can_preview"));
    d.isFree = r.flag(QLatin1String("is_free"));
    d.userLiked = r.trueText(QLatin1String("user_liked"));
    d.duration = r.integer(QLatin1String("duration"));
    d.commentsCount = r.integer(QLatin1String("comments_count"));
    d.likesCount = r.integer(QLatin1String("likes_count"));
    d.previewDuration = r.integer(QLatin1String("preview_duration"));
    d.viewsCount = r.integer(QLatin1String("views_count"));
    // The address goes into streamUrl, which is where initDownloads and initDownloads2 look for
    // what to fetch.
    d.streamUrl = r.text(QLatin1String("itmlink"));
    d.lyrics = r.text(QLatin1String("itmlyrics"));
    d.chord = r.text(QLatin1String("itmchord"));
    d.canDownload = true;
    d.http = true;
    d.status = DownloadStatus::finished;
    const QString empty(QLatin1String(""));
    for (QString *v : {&d.stream_url_minus_four, &d.stream_url_minus_three, &d.stream_url_minus_two,
                       &d.stream_url_minus_one, &d.stream_url_plus_three, &d.stream_url_plus_two,
                       &d.stream_url_plus_one, &d.lyrics_minus_four, &d.lyrics_minus_three, &d.lyrics_minus_two,
                       &d.lyrics_minus_one, &d.lyrics_plus_three, &d.lyrics_plus_two, &d.lyrics_plus_one,
                       &d.chord_minus_four, &d.chord_minus_three, &d.chord_minus_two, &d.chord_minus_one,
                       &d.chord_plus_three, &d.chord_plus_two, &d.chord_plus_one})
        *v = empty;
    if (r.failed())
        return r.error();
    return d;
}

Downloads Downloads::mapCurrentDownloadMedia(const Media &media, const QString &address, const QString &lyrics,
                                             const QString &chord, std::optional<qint64> playlistId)
{
    Downloads d;
    // Only a starting value: DownloadsModel::initDownloads sets queued when the entry joins the
    // list.
    d.status = DownloadStatus::finished;
    d.id = media.id;
    d.category = media.category;
    d.title = media.title;
    d.coverPhoto = media.coverPhoto;
    d.mediaType = media.mediaType;
    d.videoType = media.videoType;
    d.description = media.description;
    d.userLiked = media.userLiked;
    d.duration = media.duration;
    d.commentsCount = media.commentsCount;
    d.likesCount = media.likesCount;
    d.viewsCount = media.viewsCount;
    // The item's own address moves to downloadUrl and the one to fetch goes into streamUrl.
    // initDownloads later shifts the latter to downloadUrl and puts the local file name in
    // streamUrl.
    d.downloadUrl = media.streamUrl;
    d.streamUrl = address;
    d.canPreview = d.canDownload = d.isFree = d.http = false;
    d.previewDuration = 0;
    d.progress = 0;
    d.taskId = QString(QLatin1String(""));
    // Milliseconds times 1000 gives microseconds whose last three digits are zero: 1700000000123
    // becomes 1700000000123000.
    d.timeStamp = QDateTime::currentMSecsSinceEpoch() * 1000;
    d.lyrics = lyrics;
    d.chord = chord;
    const QString empty(QLatin1String(""));
    for (QString *v : {&d.stream_url_minus_four, &d.stream_url_minus_three, &d.stream_url_minus_two,
                       &d.stream_url_minus_one, &d.stream_url_plus_three, &d.stream_url_plus_two,
                       &d.stream_url_plus_one, &d.lyrics_minus_four, &d.lyrics_minus_three, &d.lyrics_minus_two,
                       &d.lyrics_minus_one, &d.lyrics_plus_three, &d.lyrics_plus_two, &d.lyrics_plus_one})
        *v = empty;
    d.playlistId = playlistId;
    return d;
}

Media Downloads::mapMediaFromDownload(const Downloads &entry)
{
    Media m;
    copyShared(entry, m);
    // These must follow copyShared, which has just written the entry's own values. previewDuration
    // is kept here, whereas the list version below zeroes it.
    m.canPreview = true;
    m.canDownload = false;
    m.isFree = false;
    m.http = false;
    m.playlistId = 0;
    return m;
}

QList<Media> Downloads::mapMediaListFromDownloadList(const QList<Downloads> &entries)
{
    QList<Media> out;
    out.reserve(entries.size());
    for (const Downloads &entry : entries) {
        Media m;
        copyShared(entry, m);
        m.canPreview = true;
        m.canDownload = false;
        m.previewDuration = 0;
        m.playlistId = 0;
        out.append(m);
    }
    return out;
}

QString Downloads::lastSegment(const QString &address)
{
    // The path only: a query or fragment may hold dots and slashes of its own.
    const QUrl url(address);
    // With a scheme, QUrl splits off query and fragment; full decoding turns %2F into a slash,
    // which then counts as a separator below.
    QString path = url.isValid() && !url.scheme().isEmpty() ? url.path(QUrl::FullyDecoded) : address;
    // Without a scheme the text is cut by hand: a/song.mp3?v=1.2 becomes a/song.mp3.
    if (url.scheme().isEmpty())
        path = path.section(u'?', 0, 0).section(u'#', 0, 0);
    // lastIndexOf gives -1 for an absent separator, so with neither present mid(0) returns the
    // whole path; a trailing slash gives an empty segment.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString Downloads::fileNameFor(qint64 id, const QString &address)
{
    const QString segment = lastSegment(address);
    // Id 42 with song.tar.gz gives 42.gz, with song gives 42, and with song.mp3;x also gives 42,
    // because the semicolon fails the pattern.
    const qsizetype dot = segment.lastIndexOf(u'.');
    QString extension = dot < 0 ? QString() : segment.mid(dot);
    // The extension ends up in a path: only a short plain word is kept.
    static const QRegularExpression plain(QStringLiteral("^\\.[A-Za-z0-9_-]{0,16}$"));
    if (!extension.isEmpty() && !plain.match(extension).hasMatch())
        extension.clear();
    return QString::number(id) + extension;
}

bool Downloads::isBareFileName(const QString &name)
{
    // 42.mp3 passes; a/42.mp3 and .. do not. The backslash is refused on every platform, and so is
    // a NUL, which would cut the path short in C-style file calls.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

#pragma once

#include "library/DownloadStatus.h"
#include "shell/Result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJsonObject;
struct Media;

// One entry of the downloads list: the item, the key it was downloaded in, and
// how far its download got. The properties carry the `downloads` column names,
// so MediaRows maps the record to and from its row. `status`, `playlistId` and
// `error` live only in memory.
struct Downloads
{
    Q_GADGET
    QML_VALUE_TYPE(downloads)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 commentsCount MEMBER commentsCount)
    Q_PROPERTY(qint64 likesCount MEMBER likesCount)
    Q_PROPERTY(qint64 previewDuration MEMBER previewDuration)
    Q_PROPERTY(qint64 duration MEMBER duration)
    Q_PROPERTY(qint64 viewsCount MEMBER viewsCount)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString coverPhoto MEMBER coverPhoto)
    Q_PROPERTY(QString mediaType MEMBER mediaType)
    Q_PROPERTY(QString videoType MEMBER videoType)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString downloadUrl MEMBER downloadUrl)
    Q_PROPERTY(QString streamUrl MEMBER streamUrl)
    Q_PROPERTY(bool canPreview MEMBER canPreview)
    Q_PROPERTY(bool canDownload MEMBER canDownload)
    Q_PROPERTY(bool isFree MEMBER isFree)
    Q_PROPERTY(bool userLiked MEMBER userLiked)
    Q_PROPERTY(bool http MEMBER http)
    Q_PROPERTY(qint64 progress MEMBER progress)
    // Absent values read as undefined (and are stored as NULL).
    Q_PROPERTY(QVariant timeStamp READ timeStampValue WRITE setTimeStampValue)
    Q_PROPERTY(QVariant playlistId READ playlistIdValue WRITE setPlaylistIdValue)
    Q_PROPERTY(QVariant taskId READ taskIdValue WRITE setTaskIdValue)
    Q_PROPERTY(DownloadStatusNs::DownloadStatus status MEMBER status)
    Q_PROPERTY(bool finished READ isFinished)
    Q_PROPERTY(bool paused READ isPaused)
    Q_PROPERTY(bool queued READ isQueued)
    Q_PROPERTY(QString error MEMBER error)
    Q_PROPERTY(QString stream_url_minus_four MEMBER stream_url_minus_four)
    Q_PROPERTY(QString stream_url_minus_three MEMBER stream_url_minus_three)
    Q_PROPERTY(QString stream_url_minus_two MEMBER stream_url_minus_two)
    Q_PROPERTY(QString stream_url_minus_one MEMBER stream_url_minus_one)
    Q_PROPERTY(QString stream_url_plus_three MEMBER stream_url_plus_three)
    Q_PROPERTY(QString stream_url_plus_two MEMBER stream_url_plus_two)
    Q_PROPERTY(QString stream_url_plus_one MEMBER stream_url_plus_one)
    Q_PROPERTY(QString lyrics MEMBER lyrics)
    Q_PROPERTY(QString lyrics_minus_four MEMBER lyrics_minus_four)
    Q_PROPERTY(QString lyrics_minus_three MEMBER lyrics_minus_three)
    Q_PROPERTY(QString lyrics_minus_two MEMBER lyrics_minus_two)
    Q_PROPERTY(QString lyrics_minus_one MEMBER lyrics_minus_one)
    Q_PROPERTY(QString lyrics_plus_three MEMBER lyrics_plus_three)
    Q_PROPERTY(QString lyrics_plus_two MEMBER lyrics_plus_two)
    Q_PROPERTY(QString lyrics_plus_one MEMBER lyrics_plus_one)
    Q_PROPERTY(QString chord MEMBER chord)
    Q_PROPERTY(QString chord_minus_four MEMBER chord_minus_four)
    Q_PROPERTY(QString chord_minus_three MEMBER chord_minus_three)
    Q_PROPERTY(QString chord_minus_two MEMBER chord_minus_two)
    Q_PROPERTY(QString chord_minus_one MEMBER chord_minus_one)
    Q_PROPERTY(QString chord_plus_three MEMBER chord_plus_three)
    Q_PROPERTY(QString chord_plus_two MEMBER chord_plus_two)
    Q_PROPERTY(QString chord_plus_one MEMBER chord_plus_one)

public:
    qint64 id = 0;
    qint64 commentsCount = 0;
    qint64 likesCount = 0;
    qint64 previewDuration = 0;
    qint64 duration = 0;
    qint64 viewsCount = 0;
    QString category;
    QString title;
    QString coverPhoto;
    QString mediaType;
    QString videoType;
    QString description;
    QString downloadUrl;
    QString streamUrl;
    bool canPreview = false;
    bool canDownload = false;
    bool isFree = false;
    bool userLiked = false;
    bool http = false;
    qint64 progress = 0;
    std::optional<qint64> timeStamp;
    std::optional<qint64> playlistId;
    std::optional<QString> taskId;
    DownloadStatus status = DownloadStatus::finished;
    // Why the last attempt failed, in the user's words; empty when it did not.
    QString error;
    QString stream_url_minus_four;
    QString stream_url_minus_three;
    QString stream_url_minus_two;
    QString stream_url_minus_one;
    QString stream_url_plus_three;
    QString stream_url_plus_two;
    QString stream_url_plus_one;
    QString lyrics;
    QString lyrics_minus_four;
    QString lyrics_minus_three;
    QString lyrics_minus_two;
    QString lyrics_minus_one;
    QString lyrics_plus_three;
    QString lyrics_plus_two;
    QString lyrics_plus_one;
    QString chord;
    QString chord_minus_four;
    QString chord_minus_three;
    QString chord_minus_two;
    QString chord_minus_one;
    QString chord_plus_three;
    QString chord_plus_two;
    QString chord_plus_one;

    bool isFinished() const { return status == DownloadStatus::finished; }
    bool isPaused() const { return status == DownloadStatus::paused; }
    bool isQueued() const { return status == DownloadStatus::queued; }

    // A `downloads` row: always finished, previewable and free, no playlist.
    static Result<Downloads> fromMap(const QVariantMap &row);
    // One object of a "downloads" backup: a remote entry (`http` true) that
    // plays from "itmlink" until it is downloaded on this machine.
    static Result<Downloads> fromJson(const QJsonObject &json);
    // A new entry for downloading `media` from `address` in the key whose
    // lyrics and chord sheet are given.
    static Downloads mapCurrentDownloadMedia(const Media &media, const QString &address, const QString &lyrics,
                                             const QString &chord, std::optional<qint64> playlistId = std::nullopt);
    // The item of one entry, for playing or listing it.
    static Media mapMediaFromDownload(const Downloads &entry);
    // A play queue of entries; unlike the single mapping, `isFree` and `http` are kept.
    static QList<Media> mapMediaListFromDownloadList(const QList<Downloads> &entries);

    // The file an item is stored as: its id, then the extension of the last
    // path segment of `address` (from its last "."), or nothing when that
    // segment has no dot or the extension is not a plain word.
    static QString fileNameFor(qint64 id, const QString &address);
    // The last path segment of `address` (after the last "/" or "\"), ignoring
    // query and fragment; empty when the address names no file.
    static QString lastSegment(const QString &address);
    // A name that stays inside the downloads folder: no separators, not "." or "..".
    static bool isBareFileName(const QString &name);

    QVariant timeStampValue() const { return timeStamp ? QVariant(*timeStamp) : QVariant(); }
    void setTimeStampValue(const QVariant &v) { timeStamp = v.isNull() ? std::nullopt : std::optional(v.toLongLong()); }
    QVariant playlistIdValue() const { return playlistId ? QVariant(*playlistId) : QVariant(); }
    void setPlaylistIdValue(const QVariant &v) { playlistId = v.isNull() ? std::nullopt : std::optional(v.toLongLong()); }
    QVariant taskIdValue() const { return taskId ? QVariant(*taskId) : QVariant(); }
    void setTaskIdValue(const QVariant &v) { taskId = v.isNull() ? std::nullopt : std::optional(v.toString()); }

    bool operator==(const Downloads &) const = default;
};

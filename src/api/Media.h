#pragma once

#include "api/KeyVariants.h"
#include "shell/Result.h"

#include <QList>
#include <QString>
#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <array>

class QJsonObject;
class QJsonValue;

// One catalogue item, audio or video, wherever it came from (a server list,
// the local library, a download or a backup). A plain value: copy it freely.
// A null text is an absent field; integers read 0 when never set.
struct Media
{
    Q_GADGET
    QML_VALUE_TYPE(media)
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
    Q_PROPERTY(bool http MEMBER http)
    Q_PROPERTY(bool userLiked MEMBER userLiked)
    Q_PROPERTY(qint64 playlistId MEMBER playlistId)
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
    bool http = false;
    bool userLiked = false;
    qint64 playlistId = 0;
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

    // One object of a server list. Fails (naming the key) rather than giving a
    // half-filled record; `http` is always true.
    static Result<Media> fromJson(const QJsonObject &json);
    // Every element of a list answer; one bad element fails the whole list.
    static Result<QList<Media>> listFromJson(const QJsonValue &array);
    // An entry of a restored backup: "itmhttp" 0 is an item played from the
    // server (the catalogue's current fields, fromJson); any other number is
    // a file that had been downloaded (fromDownloadedJson).
    static Result<Media> fromBackupJson(const QJsonObject &json);
    // The catalogue fields of the item, but the backed-up key only: its link,
    // lyrics and chord ("itmlink", "itmlyrics", "itmchord"), every other key
    // variant empty; `http` true, so it plays from that link.
    static Result<Media> fromDownloadedJson(const QJsonObject &json);

    bool operator==(const Media &) const = default;
};

// The fields of a Media that hold one key variant (KeyVariants::table, same index).
struct MediaKeyFields
{
    QString Media::*stream;
    QString Media::*lyrics;
    QString Media::*chord;
};

namespace MediaKeys {
// One entry per KeyVariants::table entry, in its order.
const std::array<MediaKeyFields, KeyVariants::count> &fields();
} // namespace MediaKeys

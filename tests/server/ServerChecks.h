/*
 * Checks JSON answers field by field and describes faults as text, without keeping any state. The
 * media and comment checks gather the names of all faulty fields into one message, while the list
 * check runs the media check on its elements and stops at the first bad one. A missing key reads
 * as an undefined value, which fails the type tests just as a wrong type does.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Shape checks of the answers, as the client's records read them. Each returns
// an empty text when the object is well-formed, else what is wrong.
namespace ServerChecks {

inline bool isInteger(const QJsonValue &v)
{
    return v.isDouble() && v.toDouble() == double(qint64(v.toDouble()));
}

inline QString media(const QJsonObject &m)
{
    QStringList wrong;
    for (const char *k : {"id", "duration", "comments_count", "likes_count", "preview_duration", "views_count"})
        if (!isInteger(m.value(QLatin1String(k))) || m.value(QLatin1String(k)).toDouble() < 0)
            wrong << QLatin1String(k);
    // These flags are the numbers 0 and 1; a JSON true is rejected, unlike user_liked below, which
    // must be a real boolean.
    for (const char *k : {"can_preview", "can_download", "is_free"}) {
        const QJsonValue v = m.value(QLatin1String(k));
        if (!isInteger(v) || (v.toInt() != 0 && v.toInt() != 1))
            wrong << QLatin1String(k);
    }
    QStringList text{QStringLiteral("category"), QStringLiteral("title"), QStringLiteral("cover_photo"),
                     QStringLiteral("type"), QStringLiteral("description"), QStringLiteral("download_url"),
                     QStringLiteral("stream"), QStringLiteral("lyricsnochords"), QStringLiteral("chord")};
    // Adds 14 numbered keys. Empty strings pass, but the keys must be present.
    for (int n = 1; n <= 7; ++n)
        text << QStringLiteral("source%1").arg(n) << QStringLiteral("chord%1").arg(n);
    for (const QString &k : text)
        if (!m.value(k).isString())
            wrong << k;
    // Null is accepted here, yet a missing key still fails because undefined is not null.
    if (!m.value(QStringLiteral("video_type")).isString() && !m.value(QStringLiteral("video_type")).isNull())
        wrong << QStringLiteral("video_type");
    if (!m.value(QStringLiteral("user_liked")).isBool())
        wrong << QStringLiteral("user_liked");
    const QString type = m.value(QStringLiteral("type")).toString();
    if (type != u"audio" && type != u"video")
        wrong << QStringLiteral("type=") + type;
    if (!m.value(QStringLiteral("cover_photo")).toString().startsWith(u"http://127.0.0.1:"))
        wrong << QStringLiteral("cover_photo address");
    // An item with id 7, a numeric title and type "text" gives "media 7: title, type=text".
    return wrong.isEmpty() ? QString() : QStringLiteral("media %1: %2").arg(m.value(QStringLiteral("id")).toInt()).arg(wrong.join(u", "));
}

// An empty array passes.
inline QString mediaList(const QJsonValue &v)
{
    if (!v.isArray())
        return QStringLiteral("not an array");
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            return QStringLiteral("element is not an object");
        const QString w = media(e.toObject());
        if (!w.isEmpty())
            return w;
    }
    return {};
}

// Gives one message for any fault, and the name in it is blank if the name itself is not a string.
inline QString category(const QJsonObject &c)
{
    if (!isInteger(c.value(QStringLiteral("id"))) || !c.value(QStringLiteral("name")).isString() ||
        !c.value(QStringLiteral("thumbnail")).isString() || !isInteger(c.value(QStringLiteral("media_count"))))
        return QStringLiteral("category %1 malformed").arg(c.value(QStringLiteral("name")).toString());
    return {};
}

// A reply must point to its comment; a top-level comment must point to its media item and also
// carry a reply count.
inline QString comment(const QJsonObject &c, bool reply)
{
    QStringList wrong;
    QStringList ints{QStringLiteral("id"), QStringLiteral("date"), QStringLiteral("edited")};
    ints << (reply ? QStringLiteral("comment_id") : QStringLiteral("media_id"));
    if (!reply)
        ints << QStringLiteral("replies");
    for (const QString &k : ints)
        if (!isInteger(c.value(k)))
            wrong << k;
    for (const char *k : {"email", "name", "content"})
        if (!c.value(QLatin1String(k)).isString())
            wrong << QLatin1String(k);
    return wrong.isEmpty() ? QString() : QStringLiteral("comment: ") + wrong.join(u", ");
}

} // namespace ServerChecks

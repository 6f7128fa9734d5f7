/*
 * Builds JSON objects shaped like server answers, for tests to feed to a client and compare with
 * what the models show. The small builders make single records, and discover() and mediaRange()
 * assemble their answers from them. Values are fixed or derived from the id, so a test can work
 * out an expected address or count from the id alone. The addresses share one base held for the
 * whole process, so setAssetBase() must run before the objects that should use it are built.
 */
#include "BrowseJson.h"

namespace BrowseJson {

namespace {
// The base is created at the first call and returned by reference, which is how the setter below
// replaces it. A changed base stays in force for later tests of the same process.
QString &assetBase()
{
    static QString base = QStringLiteral("http://127.0.0.1:9");
    return base;
}
} // namespace

void setAssetBase(const QString &base)
{
    assetBase() = base;
}

QJsonObject media(qint64 id, const QString &type, const QString &title)
{
    // An empty title becomes "Item 7" for id 7. Any type other than "audio" gets a video type,
    // while audio has JSON null there. Views are 0 when the id divides by 3 and 12 otherwise, so a
    // range such as 30 to 32 holds both cases.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Item %1").arg(id) : title},
        {QStringLiteral("category"), QStringLiteral("Gospel")},
        {QStringLiteral("cover_photo"), QString(assetBase() + QStringLiteral("/c%1.jpg")).arg(id)},
        {QStringLiteral("type"), type},
        {QStringLiteral("video_type"), type == QLatin1String("audio") ? QJsonValue() : QJsonValue(QStringLiteral("mp4_video"))},
        {QStringLiteral("stream"), QString(assetBase() + QStringLiteral("/m%1.mp3")).arg(id)},
        {QStringLiteral("can_preview"), 1},
        {QStringLiteral("can_download"), 0},
        {QStringLiteral("is_free"), 0},
        {QStringLiteral("duration"), 215000},
        {QStringLiteral("comments_count"), 0},
        {QStringLiteral("likes_count"), 0},
        {QStringLiteral("preview_duration"), 0},
        {QStringLiteral("views_count"), id % 3 == 0 ? 0 : 12},
    };
}

QJsonArray mediaRange(qint64 first, int count, const QString &type)
{
    QJsonArray a;
    // A count of zero or less leaves the array empty.
    for (int i = 0; i < count; ++i)
        a.append(media(first + i, type));
    return a;
}

QJsonObject category(qint64 id, const QString &name, qint64 mediaCount)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("thumbnail"), QString(assetBase() + QStringLiteral("/t%1.jpg")).arg(id)},
                       {QStringLiteral("media_count"), mediaCount}};
}

QJsonObject subCategory(qint64 id, const QString &name)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

QJsonObject liveStream(qint64 id)
{
    // Cover and source do not depend on the id, so two streams differ in their id alone.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), QStringLiteral("Ao vivo")},
                       {QStringLiteral("cover_photo"), QString(assetBase() + QStringLiteral("/l.jpg"))},
                       {QStringLiteral("type"), QStringLiteral("m3u8")},
                       {QStringLiteral("source"), QString(assetBase() + QStringLiteral("/l.m3u8"))},
                       {QStringLiteral("is_free"), 0}};
}

QJsonObject discover()
{
    // The media ids start at a different ten in each section, so an id in a failed comparison
    // tells which section it came from.
    return QJsonObject{
        {QStringLiteral("categories"), QJsonArray{category(1, QStringLiteral("Gospel"), 35)}},
        {QStringLiteral("livestreams"), QJsonArray{liveStream(1)}},
        {QStringLiteral("slider_media"), QJsonArray{media(10), media(11)}},
        {QStringLiteral("latest_videos"), QJsonArray{media(20, QStringLiteral("video"))}},
        {QStringLiteral("latest_audios"), QJsonArray{media(30), media(31), media(32)}},
        {QStringLiteral("trending_videos"), QJsonArray{media(40, QStringLiteral("video"))}},
        {QStringLiteral("trending_audios"), QJsonArray{media(50)}},
    };
}

} // namespace BrowseJson

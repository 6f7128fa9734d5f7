/*
 * Turns the JSON object of a server answer into typed records. Each mapper stops at its first
 * failure and returns that error instead of a partly filled record. Media, categories and
 * livestreams are mapped by their own classes; the key of the list is then put in front of their
 * error, so the message leads from the top of the answer down to the bad part. The flags of the
 * counters and comments answers are checked here by hand, and the message names the kind of value
 * found.
 */
#include "api/ApiAnswers.h"

#include "api/JsonFields.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// Prefixes a failure with the key it happened under.
template <typename T>
Result<T> under(QLatin1String key, Result<T> r)
{
    if (r)
        return r;
    // A message that begins with an index joins the key directly: "[3]: bad" under "media" reads
    // "media[3]: bad", while "bad" reads "media: bad".
    const QString message = r.error().message;
    return Error{QString(key) + (message.startsWith(QLatin1Char('[')) ? QString() : QStringLiteral(": ")) + message};
}

} // namespace

namespace ApiAnswers {

Result<QList<Media>> mediaItems(const QJsonObject &json)
{
    return mediaList(json, QLatin1String("media"));
}

Result<QList<Media>> mediaList(const QJsonObject &json, QLatin1String key)
{
    return under(key, Media::listFromJson(json.value(key)));
}

Result<QList<Categories>> categoryList(const QJsonObject &json)
{
    const QLatin1String key("categories");
    return under(key, Categories::listFromJson(json.value(key)));
}

} // namespace ApiAnswers

Result<DiscoverAnswer> DiscoverAnswer::fromJson(const QJsonObject &json)
{
    // The order of the feed's own mapping: the first broken section is the one reported.
    DiscoverAnswer a;
    auto categories = ApiAnswers::categoryList(json);
    if (!categories)
        return categories.error();
    a.categories = std::move(categories).value();
    const QLatin1String liveKey("livestreams");
    auto live = under(liveKey, LiveStreams::listFromJson(json.value(liveKey)));
    if (!live)
        return live.error();
    a.livestreams = std::move(live).value();
    struct Section
    {
        const char *key;
        QList<Media> DiscoverAnswer::*field;
    };
    // Each row ties a JSON key to the member it fills; the row order decides which of several
    // broken sections is reported.
    static constexpr Section sections[] = {
        {"slider_media", &DiscoverAnswer::sliderMedia},     {"latest_videos", &DiscoverAnswer::latestVideos},
        {"latest_audios", &DiscoverAnswer::latestAudios},   {"trending_videos", &DiscoverAnswer::trendingVideos},
        {"trending_audios", &DiscoverAnswer::trendingAudios},
    };
    for (const Section &s : sections) {
        auto list = ApiAnswers::mediaList(json, QLatin1String(s.key));
        if (!list)
            return list.error();
        a.*(s.field) = std::move(list).value();
    }
    return a;
}

Result<CategoryMediaPage> CategoryMediaPage::fromAnswer(const QJsonObject &json)
{
    return fromJson(json, json.contains(QLatin1String("subcategories")));
}

Result<CategoryMediaPage> CategoryMediaPage::fromJson(const QJsonObject &json, bool readSubcategories)
{
    CategoryMediaPage page;
    auto media = ApiAnswers::mediaList(json, QLatin1String("media"));
    if (!media)
        return media.error();
    page.media = std::move(media).value();
    // When false, the optional stays unset, which a caller can tell apart from a list that was
    // read and is empty.
    if (readSubcategories) {
        const QLatin1String key("subcategories");
        auto subs = under(key, Categories::subListFromJson(json.value(key)));
        if (!subs)
            return subs.error();
        page.subcategories = std::move(subs).value();
    }
    return page;
}

Result<MediaCounters> MediaCounters::fromJson(const QJsonObject &json)
{
    FieldReader r(json);
    MediaCounters c;
    c.totalComments = r.integer(QLatin1String("total_comments"));
    c.totalLikes = r.integer(QLatin1String("total_likes"));
    // One check covers both integers, since the reader keeps a failure until asked.
    if (r.failed())
        return r.error();
    const QJsonValue liked = json.value(QLatin1String("isLiked"));
    // Strict: a 0 or 1, the text "true" or a missing key fails the whole answer.
    if (!liked.isBool())
        return Error{QStringLiteral("\"isLiked\": expected a boolean, got ") + JsonFields::kindName(liked)};
    c.isLiked = liked.toBool();
    return c;
}

Result<CommentsPage> CommentsPage::fromJson(const QJsonObject &json)
{
    CommentsPage page;
    const QJsonValue more = json.value(QLatin1String("has_more"));
    // A missing or null value leaves the default false; other kinds fail the page.
    if (more.isBool())
        page.hasMore = more.toBool();
    else if (!more.isUndefined() && !more.isNull())
        return Error{QStringLiteral("\"has_more\": expected a boolean, got ") + JsonFields::kindName(more)};
    const QJsonValue comments = json.value(QLatin1String("comments"));
    if (!comments.isArray())
        return Error{QStringLiteral("\"comments\": expected an array, got ") + JsonFields::kindName(comments)};
    const QJsonArray array = comments.toArray();
    page.comments.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        // One element that is no object drops the whole page; a text at position 2 is reported as
        // "comments[2]".
        if (!element.isObject())
            return Error{QStringLiteral("comments[%1]: expected an object, got ").arg(i) +
                         JsonFields::kindName(element)};
        page.comments.append(element.toObject());
    }
    return page;
}

#pragma once

#include "api/Categories.h"
#include "api/LiveStreams.h"
#include "api/Media.h"
#include "shell/Result.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// Typed answers of the server calls, and their mappings from the answer's
// JSON object. Each mapping fails as a whole when any part of it fails.

// "discover": the seven sections of the home feed, each mapped in full.
struct DiscoverAnswer
{
    QList<Categories> categories;
    QList<LiveStreams> livestreams;
    QList<Media> sliderMedia;
    QList<Media> latestVideos;
    QList<Media> latestAudios;
    QList<Media> trendingVideos;
    QList<Media> trendingAudios;

    static Result<DiscoverAnswer> fromJson(const QJsonObject &json);
};

// "fetch_categories_media": one page of a category's items, and its
// sub-categories when they were asked for.
struct CategoryMediaPage
{
    QList<Media> media;
    std::optional<QList<Categories>> subcategories;

    static Result<CategoryMediaPage> fromJson(const QJsonObject &json, bool readSubcategories);
    // Reads "subcategories" when the answer has them.
    static Result<CategoryMediaPage> fromAnswer(const QJsonObject &json);
};

// "getmediatotallikesandcomments".
struct MediaCounters
{
    qint64 totalComments = 0;
    qint64 totalLikes = 0;
    bool isLiked = false;

    static Result<MediaCounters> fromJson(const QJsonObject &json);
};

// "loadcomments" and "loadreplies": one page, newest first. The elements are
// checked to be objects; the comments subsystem maps them into its records.
struct CommentsPage
{
    bool hasMore = false;
    QList<QJsonObject> comments;

    static Result<CommentsPage> fromJson(const QJsonObject &json);
};

namespace ApiAnswers {
// The array of media objects under `key` ("media" for every paged list).
Result<QList<Media>> mediaList(const QJsonObject &json, QLatin1String key);
// The "media" list of a catalogue answer.
Result<QList<Media>> mediaItems(const QJsonObject &json);
Result<QList<Categories>> categoryList(const QJsonObject &json);
} // namespace ApiAnswers

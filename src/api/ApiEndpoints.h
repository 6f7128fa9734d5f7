#pragma once

#include "api/ApiAnswers.h"
#include "shell/Result.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QStringView>

// Style A: text/plain body, status 200 only, body decoded with the answer's charset.
// Style B: application/json body, body decoded as UTF-8 with replacement.
enum class ApiStyle { A, B };

// One entry of the server's endpoint index.
struct ApiEndpoint
{
    QLatin1String name;
    ApiStyle style;
    bool get;        // GET without a body instead of POST
    bool only200;    // any other status fails (otherwise any 2xx passes)
    bool longAnswer; // decoded and mapped on a worker thread
    // Maps an answer the way the typed call does (tonvela-cli checks answers with
    // it); null for the answers that are not mapped.
    Result<Done> (*check)(const QJsonObject &answer) = nullptr;
};

namespace ApiEndpoints {

// A row adds itself to all(), so an endpoint is written in one place below.
struct ApiEndpointRow : ApiEndpoint
{
    ApiEndpointRow(ApiEndpoint row, Result<Done> (*answerCheck)(const QJsonObject &) = nullptr);
};

constexpr ApiEndpoint a(const char *name, bool longAnswer = false)
{
    return ApiEndpoint{QLatin1String(name), ApiStyle::A, false, true, longAnswer};
}
// Style B accepts any 2xx, except where the caller (the catalogue screens) insists on 200.
constexpr ApiEndpoint b(const char *name, bool only200, bool get = false)
{
    return ApiEndpoint{QLatin1String(name), ApiStyle::B, get, only200, false};
}
template <auto map> Result<Done> mapsWith(const QJsonObject &answer)
{
    if (const auto mapped = map(answer); !mapped)
        return mapped.error();
    return Done{};
}

// The index, in the server's order.
inline const ApiEndpointRow discover{b("discover", true), mapsWith<&DiscoverAnswer::fromJson>};
inline const ApiEndpointRow fetchMedia{b("fetch_media", true), mapsWith<&ApiAnswers::mediaItems>};
inline const ApiEndpointRow getTrendingMedia{b("getTrendingMedia", true), mapsWith<&ApiAnswers::mediaItems>};
inline const ApiEndpointRow fetchCategories{b("fetch_categories", true, true),
                                            mapsWith<&ApiAnswers::categoryList>};
inline const ApiEndpointRow fetchCategoriesMedia{a("fetch_categories_media", true),
                                                 mapsWith<&CategoryMediaPage::fromAnswer>};
inline const ApiEndpointRow search{a("search", true), mapsWith<&ApiAnswers::mediaItems>};
inline const ApiEndpointRow getMediaTotalLikesAndComments{a("getmediatotallikesandcomments"),
                                                          mapsWith<&MediaCounters::fromJson>};
inline const ApiEndpointRow updateMediaTotalViews{a("update_media_total_views")};
inline const ApiEndpointRow likeUnlikeMedia{a("likeunlikemedia")};
inline const ApiEndpointRow loadComments{a("loadcomments", true), mapsWith<&CommentsPage::fromJson>};
inline const ApiEndpointRow makeComment{a("makecomment")};
inline const ApiEndpointRow editComment{a("editcomment")};
inline const ApiEndpointRow deleteComment{a("deletecomment")};
inline const ApiEndpointRow loadReplies{a("loadreplies", true), mapsWith<&CommentsPage::fromJson>};
inline const ApiEndpointRow replyComment{a("replycomment")};
inline const ApiEndpointRow editReply{a("editreply")};
inline const ApiEndpointRow deleteReply{a("deletereply")};
inline const ApiEndpointRow reportComment{a("reportcomment")};
inline const ApiEndpointRow loginUser{a("loginUser")};
inline const ApiEndpointRow registerUser{a("registerUser")};
inline const ApiEndpointRow resetPassword{a("resetPassword")};
inline const ApiEndpointRow backupMedia{b("backupmedia", false)};
inline const ApiEndpointRow syncMedia{b("syncmedia", false)};
inline const ApiEndpointRow deleteMediaBackup{b("deletemediabackup", false)};
inline const ApiEndpointRow deleteAccount{a("deleteaccount")};

// Every endpoint, in index order.
const QList<const ApiEndpoint *> &all();
// Case-sensitive, as the server's paths are; null when unknown.
const ApiEndpoint *find(QStringView name);
// Whether `status` passes the endpoint's status rule.
bool acceptsStatus(const ApiEndpoint &endpoint, int status);
} // namespace ApiEndpoints

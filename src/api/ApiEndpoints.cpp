#include "api/ApiEndpoints.h"


namespace ApiEndpoints {

namespace {
constexpr ApiEndpoint a(const char *name, bool longAnswer = false)
{
    return ApiEndpoint{QLatin1String(name), ApiStyle::A, false, true, longAnswer};
}
// Style B accepts any 2xx, except where the caller (the catalogue screens) insists on 200.
constexpr ApiEndpoint b(const char *name, bool only200, bool get = false)
{
    return ApiEndpoint{QLatin1String(name), ApiStyle::B, get, only200, false};
}
} // namespace

const ApiEndpoint discover = b("discover", true);
const ApiEndpoint fetchMedia = b("fetch_media", true);
const ApiEndpoint getTrendingMedia = b("getTrendingMedia", true);
const ApiEndpoint fetchCategories = b("fetch_categories", true, true);
const ApiEndpoint fetchCategoriesMedia = a("fetch_categories_media", true);
const ApiEndpoint search = a("search", true);
const ApiEndpoint getMediaTotalLikesAndComments = a("getmediatotallikesandcomments");
const ApiEndpoint updateMediaTotalViews = a("update_media_total_views");
const ApiEndpoint likeUnlikeMedia = a("likeunlikemedia");
const ApiEndpoint loadComments = a("loadcomments", true);
const ApiEndpoint makeComment = a("makecomment");
const ApiEndpoint editComment = a("editcomment");
const ApiEndpoint deleteComment = a("deletecomment");
const ApiEndpoint loadReplies = a("loadreplies", true);
const ApiEndpoint replyComment = a("replycomment");
const ApiEndpoint editReply = a("editreply");
const ApiEndpoint deleteReply = a("deletereply");
const ApiEndpoint reportComment = a("reportcomment");
const ApiEndpoint loginUser = a("loginUser");
const ApiEndpoint registerUser = a("registerUser");
const ApiEndpoint resetPassword = a("resetPassword");
const ApiEndpoint backupMedia = b("backupmedia", false);
const ApiEndpoint syncMedia = b("syncmedia", false);
const ApiEndpoint deleteMediaBackup = b("deletemediabackup", false);
const ApiEndpoint deleteAccount = a("deleteaccount");

const QList<const ApiEndpoint *> &all()
{
    static const QList<const ApiEndpoint *> list{
        &discover,      &fetchMedia,   &getTrendingMedia, &fetchCategories, &fetchCategoriesMedia,
        &search,        &getMediaTotalLikesAndComments,   &updateMediaTotalViews, &likeUnlikeMedia,
        &loadComments,  &makeComment,  &editComment,      &deleteComment,   &loadReplies,
        &replyComment,  &editReply,    &deleteReply,      &reportComment,   &loginUser,
        &registerUser,  &resetPassword, &backupMedia,     &syncMedia,       &deleteMediaBackup,
        &deleteAccount,
    };
    return list;
}

const ApiEndpoint *find(QStringView name)
{
    for (const ApiEndpoint *e : all()) {
        if (name == e->name)
            return e;
    }
    return nullptr;
}

bool acceptsStatus(const ApiEndpoint &endpoint, int status)
{
    return endpoint.only200 ? status == 200 : (status >= 200 && status <= 299);
}

} // namespace ApiEndpoints

#pragma once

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
    bool get;         // GET without a body instead of POST
    bool only200;     // any other status fails (otherwise any 2xx passes)
    bool longAnswer;  // decoded and mapped on a worker thread
};

namespace ApiEndpoints {
extern const ApiEndpoint discover;
extern const ApiEndpoint fetchMedia;
extern const ApiEndpoint getTrendingMedia;
extern const ApiEndpoint fetchCategories;
extern const ApiEndpoint fetchCategoriesMedia;
extern const ApiEndpoint search;
extern const ApiEndpoint getMediaTotalLikesAndComments;
extern const ApiEndpoint updateMediaTotalViews;
extern const ApiEndpoint likeUnlikeMedia;
extern const ApiEndpoint loadComments;
extern const ApiEndpoint makeComment;
extern const ApiEndpoint editComment;
extern const ApiEndpoint deleteComment;
extern const ApiEndpoint loadReplies;
extern const ApiEndpoint replyComment;
extern const ApiEndpoint editReply;
extern const ApiEndpoint deleteReply;
extern const ApiEndpoint reportComment;
extern const ApiEndpoint loginUser;
extern const ApiEndpoint registerUser;
extern const ApiEndpoint resetPassword;
extern const ApiEndpoint backupMedia;
extern const ApiEndpoint syncMedia;
extern const ApiEndpoint deleteMediaBackup;
extern const ApiEndpoint deleteAccount;

// Every endpoint, in index order.
const QList<const ApiEndpoint *> &all();
// Case-sensitive, as the server's paths are; null when unknown.
const ApiEndpoint *find(QStringView name);
// Whether `status` passes the endpoint's status rule.
bool acceptsStatus(const ApiEndpoint &endpoint, int status);
} // namespace ApiEndpoints

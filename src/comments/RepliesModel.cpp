/*
 * Binds the shared thread to one comment, so that its rows are replies and its requests go to the
 * reply calls of the API. The comment arrives through the C++ constructor or the route's argument,
 * and its id becomes the parent id that paging and deletion send along.
 */
#include "comments/RepliesModel.h"

#include "shell/ModelRegistry.h"
#include "shell/RouteArguments.h"

#include <QCoroTask>
#include <QJsonObject>

RepliesModel::RepliesModel(QObject *parent) : CommentThreadModel(ModelRegistry::current(), &mapRow, parent) {}

RepliesModel::RepliesModel(ModelRegistry *registry, const Comments &comment, int totalCount, QObject *parent)
    : CommentThreadModel(registry, &mapRow, parent), m_comment(comment)
{
    start(comment.id, totalCount);
}

Result<ThreadRow> RepliesModel::mapRow(const QJsonObject &json)
{
    Result<Replies> r = Replies::fromJson(json);
    if (!r)
        return r.error();
    // Filled by position: the 0 is the reply count, and the empty last field is the display text,
    // which this mapper leaves undecoded.
    return ThreadRow{r->id, r->date, 0, r->email, r->name, r->content, {}};
}

bool RepliesModel::takeArguments(const QVariant &arguments)
{
    const auto args = arguments.value<CommentsArguement>();
    // The route must carry a Comments record; a Media item is refused here.
    if (!args.item.canConvert<Comments>())
        return false;
    m_comment = args.item.value<Comments>();
    start(m_comment.id, args.count);
    return true;
}

QCoro::Task<ApiResult<CommentsPage>> RepliesModel::requestPage(qint64 fromId, const QString &viewer)
{
    return api()->loadReplies(parentId(), fromId, viewer);
}

QCoro::Task<ApiResult<QJsonObject>> RepliesModel::requestPost(const CommentPost &post)
{
    return api()->replyComment(post);
}

QCoro::Task<ApiResult<QJsonObject>> RepliesModel::requestEdit(const CommentEdit &edit)
{
    return api()->editReply(edit);
}

QCoro::Task<ApiResult<QJsonObject>> RepliesModel::requestDelete(qint64 id, const QString &email)
{
    return api()->deleteReply(id, parentId(), email);
}

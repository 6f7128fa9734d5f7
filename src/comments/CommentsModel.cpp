/*
 * Supplies what a comment thread needs to know about a catalogue item: the server calls that page,
 * post, edit and delete, the mapping of a JSON comment to a row, and the reading of the route's
 * argument. The shared base holds the rows and the parent id; both the C++ constructor and
 * takeArguments() hand it that id through start(). Opening a row's replies pushes another screen,
 * waits for it, and writes the count it returns into the row.
 */
#include "comments/CommentsModel.h"

#include "comments/CommentRecords.h"
#include "shell/ModelRegistry.h"
#include "shell/Navigator.h"
#include "shell/RouteArguments.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>

CommentsModel::CommentsModel(QObject *parent) : CommentThreadModel(ModelRegistry::current(), &mapRow, parent) {}

CommentsModel::CommentsModel(ModelRegistry *registry, const Media &item, int totalCount, QObject *parent)
    : CommentThreadModel(registry, &mapRow, parent), m_item(item)
{
    // Must stay in this body: inside the base constructor the request hooks would still be pure
    // virtual.
    start(item.id, totalCount);
}

Result<ThreadRow> CommentsModel::mapRow(const QJsonObject &json)
{
    Result<Comments> c = Comments::fromJson(json);
    if (!c)
        return c.error();
    return ThreadRow{c->id, c->date, c->replies, c->email, c->name, c->content, {}};
}

bool CommentsModel::takeArguments(const QVariant &arguments)
{
    const auto args = arguments.value<CommentsArguement>();
    // Another type of argument leaves the item and the thread as they were.
    if (!args.item.canConvert<Media>())
        return false;
    m_item = args.item.value<Media>();
    Q_EMIT itemChanged();
    start(m_item.id, args.count);
    return true;
}

QCoro::Task<ApiResult<CommentsPage>> CommentsModel::requestPage(qint64 fromId, const QString &viewer)
{
    return api()->loadComments(parentId(), fromId, viewer);
}

QCoro::Task<ApiResult<QJsonObject>> CommentsModel::requestPost(const CommentPost &post)
{
    return api()->makeComment(post);
}

QCoro::Task<ApiResult<QJsonObject>> CommentsModel::requestEdit(const CommentEdit &edit)
{
    return api()->editComment(edit);
}

QCoro::Task<ApiResult<QJsonObject>> CommentsModel::requestDelete(qint64 id, const QString &email)
{
    return api()->deleteComment(id, parentId(), email);
}

void CommentsModel::openReplies(int row)
{
    if (row < 0 || row >= count())
        return;
    navigateToReplies(rows().at(row).id);
}

QCoro::Task<void> CommentsModel::navigateToReplies(qint64 id)
{
    Navigator *navigator = registry() ? registry()->services().navigator : nullptr;
    const int row = rowOf(id);
    if (!navigator || row < 0)
        co_return;
    QPointer<CommentsModel> self(this);
    // A reference into the row list, good only until the co_await below, as rows can come and go
    // during the wait; hence the copy into a comment.
    const ThreadRow &r = rows().at(row);
    Comments comment;
    comment.id = r.id;
    comment.date = r.date;
    comment.replies = r.replies;
    comment.email = r.email;
    comment.name = r.name;
    comment.content = r.content;
    CommentsArguement args;
    args.item = QVariant::fromValue(comment);
    args.count = int(r.replies);
    const QString route = QStringLiteral("/replies");
    const QVariant arguments = QVariant::fromValue(args);
    const QVariant result = co_await navigator->pushForResult(route, arguments);
    if (!self)
        co_return;
    // An invalid, null or non-numeric result leaves the row's old count in place.
    bool ok = false;
    const int count = result.toInt(&ok);
    // The count belongs to the comment, wherever its row is now.
    if (result.isValid() && !result.isNull() && ok)
        setReplyCount(id, count);
}

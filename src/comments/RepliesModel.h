#pragma once

#include "comments/CommentRecords.h"
#include "comments/CommentThreadModel.h"

// The replies screen ("/replies") of one comment.
class RepliesModel : public CommentThreadModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    // From QML: the program's registry; the comment comes with routeArguments.
    explicit RepliesModel(QObject *parent = nullptr);
    // Starts loading at once.
    RepliesModel(ModelRegistry *registry, const Comments &comment, int totalCount, QObject *parent = nullptr);

    const Comments &comment() const { return m_comment; }

    static Result<ThreadRow> mapRow(const QJsonObject &json);

protected:
    bool takeArguments(const QVariant &arguments) override;
    QCoro::Task<ApiResult<CommentsPage>> requestPage(qint64 fromId, const QString &viewer) override;
    QCoro::Task<ApiResult<QJsonObject>> requestPost(const CommentPost &post) override;
    QCoro::Task<ApiResult<QJsonObject>> requestEdit(const CommentEdit &edit) override;
    QCoro::Task<ApiResult<QJsonObject>> requestDelete(qint64 id, const QString &email) override;
    QString reportType() const override { return QStringLiteral("replies"); }

private:
    Comments m_comment;
};

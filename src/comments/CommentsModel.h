#pragma once

#include "api/Media.h"
#include "comments/CommentThreadModel.h"

// The comments screen ("/comments") of one catalogue item: the thread, the
// item's header, and the replies of a row opened from here.
class CommentsModel : public CommentThreadModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString coverPhoto READ coverPhoto NOTIFY itemChanged)
public:
    // From QML: the program's registry; the thread comes with routeArguments.
    explicit CommentsModel(QObject *parent = nullptr);
    // Starts loading at once.
    CommentsModel(ModelRegistry *registry, const Media &item, int totalCount, QObject *parent = nullptr);

    QString title() const { return m_item.title; }
    QString coverPhoto() const { return m_item.coverPhoto; }
    const Media &item() const { return m_item; }

    // Opens the row's replies and shows the count that screen ends with.
    Q_INVOKABLE void openReplies(int row);
    QCoro::Task<void> navigateToReplies(qint64 id);

    static Result<ThreadRow> mapRow(const QJsonObject &json);

Q_SIGNALS:
    void itemChanged();

protected:
    bool takeArguments(const QVariant &arguments) override;
    QCoro::Task<ApiResult<CommentsPage>> requestPage(qint64 fromId, const QString &viewer) override;
    QCoro::Task<ApiResult<QJsonObject>> requestPost(const CommentPost &post) override;
    QCoro::Task<ApiResult<QJsonObject>> requestEdit(const CommentEdit &edit) override;
    QCoro::Task<ApiResult<QJsonObject>> requestDelete(qint64 id, const QString &email) override;
    QString reportType() const override { return QStringLiteral("comments"); }

private:
    Media m_item;
};

#pragma once

#include "api/ApiClient.h"
#include "shell/Userdata.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStateNotifier;
class ModelRegistry;

// One row of a thread: a comment, or a reply (whose `replies` stays 0).
struct ThreadRow
{
    qint64 id = 0;
    qint64 date = 0;
    qint64 replies = 0;
    QString email;
    QString name;
    QString content; // encoded, as the server keeps it
    QString text;    // decoded for display
};

// What the comments and the replies screens share: the thread of one parent
// (an item or a comment), oldest first, loaded newest page first and older
// pages on request; the composer; edit, delete and report of one row; and
// the total count handed back when the screen closes. The rows are the
// list model; every other value has its own signal.
class CommentThreadModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("the comments and replies screens make their own")
    Q_PROPERTY(QVariant routeArguments READ routeArguments WRITE setRouteArguments NOTIFY routeArgumentsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool posting READ posting NOTIFY postingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool editOpen READ editOpen NOTIFY editOpenChanged)
    Q_PROPERTY(QString editText READ editText WRITE setEditText NOTIFY editTextChanged)
    Q_PROPERTY(bool reportOpen READ reportOpen NOTIFY reportOpenChanged)
    Q_PROPERTY(QStringList reportReasons READ reportReasons CONSTANT)
    Q_PROPERTY(int reportReason READ reportReason WRITE setReportReason NOTIFY reportReasonChanged)
public:
    enum Role {
        CommentIdRole = Qt::UserRole + 1,
        AuthorNameRole,
        InitialRole,
        AgeRole,
        BodyRole,
        OwnRole,
        ReplyCountRole,
    };
    Q_ENUM(Role)

    // The reasons a report can give, in the order the dialog lists them.
    static QStringList reportCommentsList();

    ~CommentThreadModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

    QVariant routeArguments() const { return m_routeArguments; }
    void setRouteArguments(const QVariant &arguments);
    int count() const { return int(m_rows.size()); }
    int totalCount() const { return m_totalCount; }
    bool loading() const { return m_loading; }
    bool posting() const { return m_posting; }
    bool hasMore() const { return m_hasMore; }
    bool loadingMore() const { return m_loadingMore; }
    bool signedIn() const { return m_user.has_value(); }
    QString draft() const { return m_draft; }
    void setDraft(const QString &text);
    bool editOpen() const { return m_editOpen; }
    QString editText() const { return m_editText; }
    void setEditText(const QString &text);
    bool reportOpen() const { return m_reportOpen; }
    QStringList reportReasons() const { return reportCommentsList(); }
    int reportReason() const { return m_reportReason; }
    void setReportReason(int index);

    const QList<ThreadRow> &rows() const { return m_rows; }
    qint64 parentId() const { return m_parentId; }

    // The newest page again (the retry panel).
    Q_INVOKABLE void loadComments();
    // The page before the oldest row ("Carregue mais").
    Q_INVOKABLE void loadMoreComments();
    // Sends a new comment; the empty text sends nothing.
    Q_INVOKABLE void makeComment(const QString &text);
    // Sends the composer's text.
    Q_INVOKABLE void send() { makeComment(m_draft); }
    // Opens the edit dialog on the row's decoded text (own rows only).
    Q_INVOKABLE void showEditCommentAlert(qint64 id, int index);
    // "Salvar": an empty field leaves the dialog open and sends nothing.
    Q_INVOKABLE void saveEdit();
    Q_INVOKABLE void cancelEdit();
    QCoro::Task<void> editComment(qint64 id, QString text, int index);
    // Asks for confirmation, then deletes (own rows only).
    Q_INVOKABLE void showDeleteCommentAlert(qint64 id, int index);
    QCoro::Task<void> deleteComment(qint64 id, int index);
    // Opens the report dialog on another person's row, first reason chosen.
    Q_INVOKABLE void showReportDialog(qint64 id, int index);
    // "Ok" of the report dialog: reports with the chosen reason.
    Q_INVOKABLE void confirmReport();
    Q_INVOKABLE void cancelReport();
    QCoro::Task<void> reportComment(qint64 id, int index, QString reason);
    // Whether `email` is the signed-in user's.
    Q_INVOKABLE bool isUser(const QString &email) const;
    // "Faça Login para comentar": the sign-in screen on top.
    Q_INVOKABLE void openLogin();
    // Leaves the screen, handing back the total count.
    Q_INVOKABLE void close();

    // Maps a page (newest first) into rows, oldest first, with their texts
    // decoded. Pure: runs on a worker.
    using RowMapper = Result<ThreadRow> (*)(const QJsonObject &);
    static Result<QList<ThreadRow>> parseComments(const QList<QJsonObject> &page, RowMapper map);

Q_SIGNALS:
    void routeArgumentsChanged();
    void countChanged();
    void totalCountChanged();
    void loadingChanged();
    void postingChanged();
    void hasMoreChanged();
    void loadingMoreChanged();
    void signedInChanged();
    void draftChanged();
    void editOpenChanged();
    void editTextChanged();
    void reportOpenChanged();
    void reportReasonChanged();
    // The list should bring its last row into view once laid out.
    void scrollToEndRequested();
    // Older rows went in above the others; the view keeps its offset from the top.
    void olderPageInserted(int rows);

protected:
    CommentThreadModel(ModelRegistry *registry, RowMapper map, QObject *parent);

    // Called once with the route's argument (QML) or by the C++ constructor.
    void start(qint64 parentId, int totalCount);
    // Reads the route argument; false when it does not name a parent.
    virtual bool takeArguments(const QVariant &arguments) = 0;
    virtual QCoro::Task<ApiResult<CommentsPage>> requestPage(qint64 fromId, const QString &viewer) = 0;
    virtual QCoro::Task<ApiResult<QJsonObject>> requestPost(const CommentPost &post) = 0;
    virtual QCoro::Task<ApiResult<QJsonObject>> requestEdit(const CommentEdit &edit) = 0;
    virtual QCoro::Task<ApiResult<QJsonObject>> requestDelete(qint64 id, const QString &email) = 0;
    // "comments" or "replies".
    virtual QString reportType() const = 0;

    ModelRegistry *registry() const { return m_registry; }
    ApiClient *api() const;
    int rowOf(qint64 id) const;
    void setReplyCount(qint64 id, qint64 count);
    QString userEmail() const { return m_user ? m_user->email : QString(); }

private:
    QCoro::Task<void> fetchComments();
    QCoro::Task<void> fetchMoreComments();
    // One page from `fromId` (0: the newest), parsed; hasMore follows it. Nothing when
    // the list was replaced (or the model went) meanwhile; `what` names it in the log.
    QCoro::Task<std::optional<Result<QList<ThreadRow>>>> fetchPage(qint64 fromId, const char *what);
    QCoro::Task<void> constructComment(QString text);
    QCoro::Task<void> confirmDelete(qint64 id, int index);
    void setComments(const QList<ThreadRow> &rows);
    void setCommentsFetchError();
    void setMoreArticles(const QList<ThreadRow> &rows);
    void loadMoreCommentsError();
    void setComment(const ThreadRow &row);
    void makeCommentsError();
    void processingErrorMessage(const QString &message);
    void followUser();
    // Sets the total count from an answer's "total_count"; false when it is unreadable.
    bool takeTotalCount(const QJsonObject &answer);
    void setTotalCount(int count);
    void removeRow(qint64 id);

    ModelRegistry *m_registry = nullptr;
    QPointer<AppStateNotifier> m_appState;
    RowMapper m_map;
    QVariant m_routeArguments;
    QList<ThreadRow> m_rows;
    std::optional<Userdata> m_user;
    qint64 m_parentId = 0;
    int m_totalCount = 0;
    bool m_started = false;
    bool m_complete = false;
    bool m_loading = false;
    bool m_posting = false;
    bool m_hasMore = false;
    bool m_loadingMore = false;
    // Raised by every first-page request: an older page's answer is dropped.
    quint64 m_generation = 0;
    QString m_draft;
    bool m_editOpen = false;
    qint64 m_editId = 0;
    int m_editIndex = -1;
    QString m_editText;
    bool m_reportOpen = false;
    qint64 m_reportId = 0;
    int m_reportIndex = -1;
    int m_reportReason = 0;
};

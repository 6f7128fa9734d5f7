#pragma once

#include "api/ApiAnswers.h"
#include "api/ApiEndpoints.h"
#include "api/ApiError.h"
#include "shell/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QJsonObject;

namespace QCoro {
template <typename T>
class Task;
}

template <typename T>
using ApiResult = Result<T, ApiError>;

// What the transport sends: one endpoint's request, already in its style.
struct ApiRequest
{
    QLatin1String endpoint;  // the endpoint's name
    QByteArray method;       // "POST" or "GET"
    QString path;            // below the server's address: "tonvela/<endpoint>"
    QByteArray contentType;  // empty for a GET
    QByteArray body;         // the {"data": ...} envelope; empty for a GET
};

// What the transport got back, unread: any status, any bytes.
struct ApiReply
{
    int status = 0;
    QString reason;          // the HTTP reason phrase, when there is one
    QByteArray contentType;  // the answer's Content-Type header
    QByteArray body;
};

// Parameters of the calls that take several.
struct CategoryMediaRequest
{
    QString email; // empty when signed out
    qint64 category = 0;
    qint64 sub = 0; // 0 is "Todos"
    int page = 0;
    // Whether the answer's "subcategories" must be read (and so be present).
    bool readSubcategories = false;
};

struct CommentPost
{
    QString content; // already encoded
    QString email;
    qint64 parentId = 0; // the item for comments, the comment for replies
};

struct CommentEdit
{
    QString content; // already encoded
    qint64 id = 0;
    QString email;
    qint64 parentId = 0;
};

struct CommentReport
{
    qint64 id = 0;
    QString type; // "comments" or "replies"
    QString reason;
    QString email;
};

// The Google form of a sign-in: absent e-mail or name travel as JSON null.
struct GoogleLogin
{
    std::optional<QString> email;
    std::optional<QString> name;
    QString idToken;
};

// The payload texts of a backup; a null text is not sent.
struct BackupPayload
{
    QString email;
    QString type; // "playlist", "bookmarks" or "downloads"
    QString playlists;
    QString playlistmedia;
    QString bookmarks;
    QString downloads;
};

// Who is signed in, for the calls that act for a user: the service checks the
// token against the e-mail they name.
struct ApiSession
{
    QString email;
    QString token;
};

// The service's server. Every call of the endpoint index is a typed call that
// builds the request exactly as the server expects it and maps the answer;
// any failure comes back as an ApiError and is logged once here. No call is
// retried and none has a time limit of its own. Implementations provide only
// the transport (`transport`: request bytes in, status and answer bytes out);
// the status rule, the decoding and mapping (on a QtConcurrent worker for the
// endpoints with long answers) and the log are here, the same for every
// implementation. Tests use a recording fake transport.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ApiClient() override;

    // --- catalogue (every parameter a JSON string; "email" "null" when signed out)
    QCoro::Task<ApiResult<DiscoverAnswer>> discover(const QString &email);
    QCoro::Task<ApiResult<QList<Media>>> fetchMedia(const QString &email, int page,
                                                    const QString &mediaType = QStringLiteral("audio"));
    QCoro::Task<ApiResult<QList<Media>>> getTrendingMedia(const QString &email, int page);
    QCoro::Task<ApiResult<QList<Categories>>> fetchCategories();
    QCoro::Task<ApiResult<CategoryMediaPage>> fetchCategoriesMedia(const CategoryMediaRequest &request);
    // The first search page ("offset" 0, "version" "v2").
    QCoro::Task<ApiResult<QList<Media>>> search(const QString &query);
    // Further results: no "version".
    QCoro::Task<ApiResult<QList<Media>>> searchMore(const QString &query, int offset);

    // --- item counters; the body text of views and likes is handed back for the log
    QCoro::Task<ApiResult<MediaCounters>> getMediaTotalLikesAndComments(qint64 mediaId, const QString &email);
    QCoro::Task<ApiResult<QString>> updateMediaTotalViews(qint64 mediaId);
    QCoro::Task<ApiResult<QString>> likeUnlikeMedia(qint64 mediaId, const QString &email, const QString &action);

    // --- comments and replies; `fromId` 0 asks for the newest page. A signed-in
    // `viewer` is sent as "email" so that what they reported stays hidden.
    QCoro::Task<ApiResult<CommentsPage>> loadComments(qint64 mediaId, qint64 fromId, const QString &viewer = {});
    QCoro::Task<ApiResult<QJsonObject>> makeComment(const CommentPost &post);
    QCoro::Task<ApiResult<QJsonObject>> editComment(const CommentEdit &edit);
    // The author's e-mail goes along: the server deletes only its author's own.
    QCoro::Task<ApiResult<QJsonObject>> deleteComment(qint64 id, qint64 mediaId, const QString &email);
    QCoro::Task<ApiResult<CommentsPage>> loadReplies(qint64 commentId, qint64 fromId, const QString &viewer = {});
    QCoro::Task<ApiResult<QJsonObject>> replyComment(const CommentPost &post);
    QCoro::Task<ApiResult<QJsonObject>> editReply(const CommentEdit &edit);
    QCoro::Task<ApiResult<QJsonObject>> deleteReply(qint64 id, qint64 commentId, const QString &email);
    QCoro::Task<ApiResult<QJsonObject>> reportComment(const CommentReport &report);

    // --- accounts; nothing of these requests is ever logged
    QCoro::Task<ApiResult<QJsonObject>> loginUser(const QString &email, const QString &password);
    QCoro::Task<ApiResult<QJsonObject>> loginUser(const GoogleLogin &login);
    QCoro::Task<ApiResult<QJsonObject>> registerUser(const QString &email, const QString &name,
                                                     const QString &password);
    QCoro::Task<ApiResult<QJsonObject>> resetPassword(const QString &email);
    QCoro::Task<ApiResult<QString>> deleteAccount(const QString &email);

    // --- backup; the answer of deletemediabackup is not read
    // The answer body as text: a service that refuses the backup says so in it.
    QCoro::Task<ApiResult<QString>> backupMedia(const BackupPayload &payload);
    // The answer body as text, parsed by the restore.
    QCoro::Task<ApiResult<QString>> syncMedia(const QString &email, const QString &type);
    QCoro::Task<ApiResult<Done>> deleteMediaBackup(const QString &email, const QString &type, qint64 itmid);

    // --- raw calls, in the endpoint's own style (tonvela-cli, diagnostics)
    QCoro::Task<ApiResult<QJsonObject>> call(const QString &endpoint, const QJsonObject &params);
    QCoro::Task<ApiResult<QString>> callText(const QString &endpoint, const QJsonObject &params);

    // The "email" parameter of a catalogue call: the address, or the text "null".
    static QString emailOrNull(const QString &email);
    // Maps an answer the way the endpoint's typed call would, for the answers
    // that are mapped (optional parts are checked when present).
    static ApiResult<Done> checkAnswer(const ApiEndpoint &endpoint, const QJsonObject &answer);

    // The request of `params` to `endpoint` in its style (method, path, content type, body).
    static ApiRequest requestFor(const ApiEndpoint &endpoint, const QJsonObject &params);

    // Where the calls that act for the signed-in user find the session token;
    // it is added to those whose "email" is the session's (never logged).
    void setSessionSource(std::function<ApiSession()> source);

    // Called, on the thread that decodes, for every answer decoded (tests use
    // it to see which thread did the work).
    void setDecodeObserver(std::function<void(const ApiEndpoint &)> observer);

protected:
    // Sends the request once and hands back whatever status and bytes came
    // back; fails only when no answer came (a connection error). A fake may
    // fail with any ApiError, which is passed on as it is.
    virtual QCoro::Task<ApiResult<ApiReply>> transport(ApiRequest request) = 0;

private:
    template <typename T>
    using Decoder = std::function<ApiResult<T>(const QByteArray &body, const QByteArray &contentType)>;

    // Sends, applies the status rule, decodes (a null `decode`: the answer is
    // not read) and logs a failure.
    template <typename T>
    QCoro::Task<ApiResult<T>> request(const ApiEndpoint &endpoint, QJsonObject params, Decoder<T> decode);
    template <typename T>
    QCoro::Task<ApiResult<T>> mapped(const ApiEndpoint &endpoint, QJsonObject params,
                                     std::function<Result<T>(const QJsonObject &)> map);

    std::function<void(const ApiEndpoint &)> m_decodeObserver;
    std::function<ApiSession()> m_sessionSource;
};

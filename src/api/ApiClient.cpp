/*
 * Carries the typed server calls through one path. A typed call packs its arguments into a JSON
 * object, picks a decoder and hands both to request, directly or through mapped when the answer is
 * parsed as a JSON object. request adds the session token where it applies, sends once through the
 * virtual transport, refuses statuses the endpoint does not accept, decodes, and logs a failure.
 * QCoro tasks start running when called, so the typed calls read their reference arguments before
 * the first suspension. The client must outlive its pending tasks, because request reads a member
 * after the transport answers.
 */
#include "api/ApiClient.h"

#include "api/ApiWire.h"
#include "api/MediaListReader.h"
#include "shell/Logging.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>

namespace E = ApiEndpoints;

namespace {

QJsonValue number(qint64 n)
{
    return QJsonValue(n);
}

// Page numbers and category ids go out as JSON strings, so page 2 travels as "2"; number is for
// the calls that send a JSON number.
QJsonValue text(int n)
{
    return QString::number(n);
}

QJsonValue text(qint64 n)
{
    return QString::number(n);
}

// An absent value becomes JSON null, whereas a present but empty text stays an empty JSON string.
QJsonValue textOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

const QString kVersion = QStringLiteral("v2");

} // namespace

ApiClient::~ApiClient() = default;

// Gives the four-letter text null, a JSON string, and not the JSON null that textOrNull produces.
QString ApiClient::emailOrNull(const QString &email)
{
    return email.isEmpty() ? QStringLiteral("null") : email;
}

ApiRequest ApiClient::requestFor(const ApiEndpoint &endpoint, const QJsonObject &params)
{
    ApiRequest r{endpoint.name, endpoint.get ? QByteArray("GET") : QByteArray("POST"),
                 QStringLiteral("tonvela/") + endpoint.name, {}, {}};
    // A GET leaves the content type and body empty, so its params are dropped here; they do not
    // reach the path either.
    if (!endpoint.get) {
        r.contentType = endpoint.style == ApiStyle::A ? QByteArray("text/plain; charset=utf-8")
                                                      : QByteArray("application/json");
        r.body = ApiWire::envelope(params);
    }
    return r;
}

void ApiClient::setSessionSource(std::function<ApiSession()> source)
{
    m_sessionSource = std::move(source);
}

namespace {

// The calls the service runs for a signed-in user.
bool actsForUser(const ApiEndpoint &endpoint)
{
    static const ApiEndpoint *const kCalls[] = {
        &E::likeUnlikeMedia, &E::makeComment, &E::editComment, &E::deleteComment,
        &E::replyComment,    &E::editReply,   &E::deleteReply, &E::reportComment,
        &E::backupMedia,     &E::syncMedia,   &E::deleteMediaBackup, &E::deleteAccount};
    // Endpoints are matched by name and not by address, so a copy of an entry is recognised too.
    // An endpoint left off this list goes out without the session's token.
    return std::any_of(std::begin(kCalls), std::end(kCalls),
                       [&](const ApiEndpoint *e) { return e->name == endpoint.name; });
}

// Adds the session token to a call made for the session's user; a call that
// names another e-mail never gets it.
void addSessionToken(const ApiEndpoint &endpoint, QJsonObject &params, const std::function<ApiSession()> &source)
{
    if (!source || !actsForUser(endpoint) || params.contains(QLatin1String("token")))
        return;
    // Asked anew for each such request, so a sign-in or sign-out counts from the next call on.
    const ApiSession session = source();
    if (session.token.isEmpty())
        return;
    const QJsonValue email = params.value(QLatin1String("email"));
    // A call with no email key still gets the token. An email that is present has to equal the
    // session's exactly, letter case included; JSON null reads as an empty text here.
    if (!email.isUndefined() && email.toString() != session.email)
        return;
    params.insert(QLatin1String("token"), session.token);
}

} // namespace

// A long answer copies the observer into its worker job, so one set later does not affect a
// decoding already queued. The function has to cope with being called from several threads.
void ApiClient::setDecodeObserver(std::function<void(const ApiEndpoint &)> observer)
{
    m_decodeObserver = std::move(observer);
}

namespace {

// The failure of a status the endpoint does not accept.
std::optional<ApiError> refusedStatus(const ApiEndpoint &endpoint, const ApiReply &reply)
{
    if (E::acceptsStatus(endpoint, reply.status))
        return std::nullopt;
    return ApiError{ApiError::Kind::Status, reply.status,
                    QStringLiteral("HTTP %1").arg(reply.status) +
                        (reply.reason.isEmpty() ? QString() : QLatin1Char(' ') + reply.reason)};
}

template <typename T>
ApiResult<T> runDecoder(const std::function<ApiResult<T>(const QByteArray &, const QByteArray &)> &decode,
                        const std::function<void(const ApiEndpoint &)> &observer, const ApiEndpoint &endpoint,
                        const ApiReply &reply)
{
    if (observer)
        observer(endpoint);
    ApiResult<T> r = decode(reply.body, reply.contentType);
    if (!r) {
        ApiError e = r.error();
        // Decoders see only the bytes and the content type, so the status is filled in here: a
        // mapping error built with 0 on a 200 answer leaves with 200.
        e.httpStatus = reply.status;
        return e;
    }
    return r;
}

} // namespace

// Takes params by value, so the token added here never shows up in the caller's object. endpoint
// stays a reference across the suspensions and in the worker job, so it has to outlive the task.
template <typename T>
QCoro::Task<ApiResult<T>> ApiClient::request(const ApiEndpoint &endpoint, QJsonObject params, Decoder<T> decode)
{
    // Must come before requestFor, which turns params into the body bytes.
    addSessionToken(endpoint, params, m_sessionSource);
    // Named tasks only: GCC 12 mishandles temporaries that live across a co_await.
    auto pending = transport(requestFor(endpoint, params));
    ApiResult<ApiReply> reply = co_await std::move(pending);
    ApiResult<T> result;
    if (!reply) {
        result = reply.error();
    } else if (auto refused = refusedStatus(endpoint, *reply)) {
        // The status is judged before the body, so the body of a refused answer is never handed to
        // a decoder.
        result = *refused;
    } else if (!decode) {
        // Only Done can stand for an answer nobody read. The compile-time test keeps this
        // assignment out of the other instantiations, where Done would have to convert to T.
        if constexpr (std::is_same_v<T, Done>)
            result = Done{};
    } else if (endpoint.longAnswer) {
        // The long answers are parsed and mapped on a worker, off the caller's thread.
        auto job = [decode, observer = m_decodeObserver, &endpoint, answer = std::move(reply).value()] {
            return runDecoder<T>(decode, observer, endpoint, answer);
        };
        // The job holds its own copies of the decoder and the observer and has taken over the
        // answer, so the worker reads no member of the client.
        QFuture<ApiResult<T>> decoded = QtConcurrent::run(std::move(job));
        // Suspends instead of blocking. The rest of the coroutine, logging included, continues on
        // the awaiting thread, which therefore needs a running event loop.
        result = co_await decoded;
    } else {
        result = runDecoder<T>(decode, m_decodeObserver, endpoint, *reply);
    }
    // Only the endpoint and the failure are logged: never a request body.
    if (!result)
        qCWarning(lcCatalogue).noquote() << endpoint.name << "=" << result.error().toString();
    co_return result;
}

// Wraps map in a decoder that first parses the body in the endpoint's style and then maps the
// object. For a long answer this runs on a worker thread, so map must not touch state bound to the
// caller's thread.
template <typename T>
QCoro::Task<ApiResult<T>> ApiClient::mapped(const ApiEndpoint &endpoint, QJsonObject params,
                                            std::function<Result<T>(const QJsonObject &)> map)
{
    const ApiStyle style = endpoint.style;
    Decoder<T> decode = [style, map](const QByteArray &body, const QByteArray &contentType) -> ApiResult<T> {
        ApiResult<QJsonObject> json = ApiWire::parseAnswer(style, body, contentType);
        if (!json)
            return json.error();
        Result<T> records = map(*json);
        // The body parsed but did not have the expected shape, hence the kind Mapping; parse
        // errors keep the kind parseAnswer gave them. runDecoder replaces the 0 with the reply's
        // status.
        if (!records)
            return ApiError{ApiError::Kind::Mapping, 0, records.error().message};
        return std::move(records).value();
    };
    auto pending = request<T>(endpoint, std::move(params), std::move(decode));
    co_return co_await std::move(pending);
}

namespace {

// The decoded text of the answer, unparsed.
std::function<ApiResult<QString>(const QByteArray &, const QByteArray &)> textDecoder(ApiStyle style)
{
    return [style](const QByteArray &body, const QByteArray &contentType) -> ApiResult<QString> {
        return ApiWire::decode(style, body, contentType);
    };
}

// The "media" list answers take the quick reader when they can.
std::function<ApiResult<QList<Media>>(const QByteArray &, const QByteArray &)> mediaListDecoder(ApiStyle style)
{
    return [style](const QByteArray &body, const QByteArray &contentType) -> ApiResult<QList<Media>> {
        return MediaListReader::decode(style, body, contentType, QLatin1String("media"));
    };
}

// Lets a call return the parsed object as it is while still going through mapped, so an answer
// that does not parse as an object fails all the same.
Result<QJsonObject> wholeObject(const QJsonObject &json)
{
    return json;
}

} // namespace

// --- catalogue

QCoro::Task<ApiResult<DiscoverAnswer>> ApiClient::discover(const QString &email)
{
    QJsonObject p{{QStringLiteral("email"), emailOrNull(email)}, {QStringLiteral("version"), kVersion}};
    auto pending = mapped<DiscoverAnswer>(E::discover, std::move(p), &DiscoverAnswer::fromJson);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QList<Media>>> ApiClient::fetchMedia(const QString &email, int page, const QString &mediaType)
{
    QJsonObject p{{QStringLiteral("email"), emailOrNull(email)},
                  {QStringLiteral("version"), kVersion},
                  {QStringLiteral("page"), text(page)},
                  {QStringLiteral("media_type"), mediaType}};
    // Uses request and not mapped, because MediaListReader takes the raw body, whereas mapped
    // would first build a JSON object.
    auto pending = request<QList<Media>>(E::fetchMedia, std::move(p), mediaListDecoder(E::fetchMedia.style));
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QList<Media>>> ApiClient::getTrendingMedia(const QString &email, int page)
{
    QJsonObject p{{QStringLiteral("email"), emailOrNull(email)},
                  {QStringLiteral("version"), kVersion},
                  {QStringLiteral("page"), text(page)}};
    auto pending = request<QList<Media>>(E::getTrendingMedia, std::move(p), mediaListDecoder(E::getTrendingMedia.style));
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QList<Categories>>> ApiClient::fetchCategories()
{
    auto pending = mapped<QList<Categories>>(E::fetchCategories, {}, &ApiAnswers::categoryList);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<CategoryMediaPage>> ApiClient::fetchCategoriesMedia(const CategoryMediaRequest &r)
{
    QJsonObject p{{QStringLiteral("email"), emailOrNull(r.email)},
                  {QStringLiteral("sub"), text(r.sub)},
                  {QStringLiteral("category"), text(r.category)},
                  {QStringLiteral("version"), kVersion},
                  {QStringLiteral("page"), text(r.page)}};
    // Copied out of r because the lambda runs after the answer arrives, perhaps on a worker, when
    // r may be gone.
    const bool readSubs = r.readSubcategories;
    auto pending = mapped<CategoryMediaPage>(E::fetchCategoriesMedia, std::move(p),
                                                 [readSubs](const QJsonObject &json) {
                                                     return CategoryMediaPage::fromJson(json, readSubs);
                                                 });
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QList<Media>>> ApiClient::search(const QString &query)
{
    QJsonObject p{{QStringLiteral("offset"), 0},
                  {QStringLiteral("query"), query},
                  {QStringLiteral("version"), kVersion}};
    auto pending = request<QList<Media>>(E::search, std::move(p), mediaListDecoder(E::search.style));
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QList<Media>>> ApiClient::searchMore(const QString &query, int offset)
{
    // Shares the endpoint of search, so the status rule, style and reader are the same. The offset
    // is a JSON number, unlike the page texts.
    QJsonObject p{{QStringLiteral("query"), query}, {QStringLiteral("offset"), offset}};
    auto pending = request<QList<Media>>(E::search, std::move(p), mediaListDecoder(E::search.style));
    co_return co_await std::move(pending);
}

// --- counters

QCoro::Task<ApiResult<MediaCounters>> ApiClient::getMediaTotalLikesAndComments(qint64 mediaId, const QString &email)
{
    QJsonObject p{{QStringLiteral("media"), number(mediaId)}, {QStringLiteral("email"), emailOrNull(email)}};
    auto pending = mapped<MediaCounters>(E::getMediaTotalLikesAndComments, std::move(p),
                                             &MediaCounters::fromJson);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QString>> ApiClient::updateMediaTotalViews(qint64 mediaId)
{
    QJsonObject p{{QStringLiteral("media"), number(mediaId)}};
    // The decoded text is the result, so a refusal worded in the body of an accepted status is for
    // the caller to notice.
    auto pending = request<QString>(E::updateMediaTotalViews, std::move(p),
                                        textDecoder(E::updateMediaTotalViews.style));
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QString>> ApiClient::likeUnlikeMedia(qint64 mediaId, const QString &email,
                                                           const QString &action)
{
    // The email goes out as given, without emailOrNull, and addSessionToken compares it with the
    // session's: an address that differs sends the call without the token.
    QJsonObject p{{QStringLiteral("media"), number(mediaId)},
                  {QStringLiteral("email"), email},
                  {QStringLiteral("action"), action}};
    auto pending = request<QString>(E::likeUnlikeMedia, std::move(p), textDecoder(E::likeUnlikeMedia.style));
    co_return co_await std::move(pending);
}

// --- comments and replies

QCoro::Task<ApiResult<CommentsPage>> ApiClient::loadComments(qint64 mediaId, qint64 fromId, const QString &viewer)
{
    // id is where the page starts and not the item, which goes under media: the newest page of
    // item 7 has id 0 and media 7.
    QJsonObject p{{QStringLiteral("id"), number(fromId)}, {QStringLiteral("media"), number(mediaId)}};
    // A signed-out viewer leaves the key out, whereas the catalogue calls send the text null.
    if (!viewer.isEmpty())
        p.insert(QStringLiteral("email"), viewer);
    auto pending = mapped<CommentsPage>(E::loadComments, std::move(p), &CommentsPage::fromJson);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::makeComment(const CommentPost &post)
{
    QJsonObject p{{QStringLiteral("content"), post.content},
                  {QStringLiteral("email"), post.email},
                  {QStringLiteral("media"), number(post.parentId)}};
    // The object comes back unmapped, so a refusal the server words inside an accepted answer
    // arrives as a success, and the caller has to look for it.
    auto pending = mapped<QJsonObject>(E::makeComment, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::editComment(const CommentEdit &edit)
{
    // id names the comment to change and parentId the item it belongs to; in editReply they are
    // the reply and its comment.
    QJsonObject p{{QStringLiteral("content"), edit.content},
                  {QStringLiteral("id"), number(edit.id)},
                  {QStringLiteral("email"), edit.email},
                  {QStringLiteral("media"), number(edit.parentId)}};
    auto pending = mapped<QJsonObject>(E::editComment, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::deleteComment(qint64 id, qint64 mediaId, const QString &email)
{
    QJsonObject p{{QStringLiteral("id"), number(id)},
                  {QStringLiteral("media"), number(mediaId)},
                  {QStringLiteral("email"), email}};
    auto pending = mapped<QJsonObject>(E::deleteComment, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<CommentsPage>> ApiClient::loadReplies(qint64 commentId, qint64 fromId, const QString &viewer)
{
    QJsonObject p{{QStringLiteral("id"), number(fromId)}, {QStringLiteral("comment"), number(commentId)}};
    if (!viewer.isEmpty())
        p.insert(QStringLiteral("email"), viewer);
    auto pending = mapped<CommentsPage>(E::loadReplies, std::move(p), &CommentsPage::fromJson);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::replyComment(const CommentPost &post)
{
    // The parentId that makeComment sends under media goes under comment here, since a reply
    // belongs to a comment.
    QJsonObject p{{QStringLiteral("content"), post.content},
                  {QStringLiteral("email"), post.email},
                  {QStringLiteral("comment"), number(post.parentId)}};
    auto pending = mapped<QJsonObject>(E::replyComment, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::editReply(const CommentEdit &edit)
{
    QJsonObject p{{QStringLiteral("content"), edit.content},
                  {QStringLiteral("id"), number(edit.id)},
                  {QStringLiteral("email"), edit.email},
                  {QStringLiteral("comment"), number(edit.parentId)}};
    auto pending = mapped<QJsonObject>(E::editReply, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::deleteReply(qint64 id, qint64 commentId, const QString &email)
{
    QJsonObject p{{QStringLiteral("id"), number(id)},
                  {QStringLiteral("comment"), number(commentId)},
                  {QStringLiteral("email"), email}};
    auto pending = mapped<QJsonObject>(E::deleteReply, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::reportComment(const CommentReport &report)
{
    // One endpoint serves comments and replies; type tells the server which of the two the id
    // belongs to.
    QJsonObject p{{QStringLiteral("id"), number(report.id)},
                  {QStringLiteral("type"), report.type},
                  {QStringLiteral("reason"), report.reason},
                  {QStringLiteral("email"), report.email}};
    auto pending = mapped<QJsonObject>(E::reportComment, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

// --- accounts

QCoro::Task<ApiResult<QJsonObject>> ApiClient::loginUser(const QString &email, const QString &password)
{
    // The account calls other than deleteAccount are not listed in actsForUser, so no session
    // token is added to them even while someone is signed in.
    QJsonObject p{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    auto pending = mapped<QJsonObject>(E::loginUser, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::loginUser(const GoogleLogin &login)
{
    // Shares the endpoint of the password form; type marks the request as a Google sign-in. With
    // no name given, the object still holds the name key, with null as its value.
    QJsonObject p{{QStringLiteral("email"), textOrNull(login.email)},
                  {QStringLiteral("password"), QString(QLatin1String(""))},
                  {QStringLiteral("name"), textOrNull(login.name)},
                  {QStringLiteral("type"), QStringLiteral("google")},
                  {QStringLiteral("id_token"), login.idToken}};
    auto pending = mapped<QJsonObject>(E::loginUser, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::registerUser(const QString &email, const QString &name,
                                                            const QString &password)
{
    QJsonObject p{{QStringLiteral("email"), email},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("password"), password}};
    auto pending = mapped<QJsonObject>(E::registerUser, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QJsonObject>> ApiClient::resetPassword(const QString &email)
{
    QJsonObject p{{QStringLiteral("email"), email}};
    auto pending = mapped<QJsonObject>(E::resetPassword, std::move(p), &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QString>> ApiClient::deleteAccount(const QString &email)
{
    // Listed in actsForUser, so the session token joins the request when this email is the
    // session's.
    QJsonObject p{{QStringLiteral("email"), email}};
    auto pending = request<QString>(E::deleteAccount, std::move(p), textDecoder(E::deleteAccount.style));
    co_return co_await std::move(pending);
}

// --- backup

QCoro::Task<ApiResult<QString>> ApiClient::backupMedia(const BackupPayload &b)
{
    QJsonObject p{{QStringLiteral("email"), b.email}, {QStringLiteral("type"), b.type}};
    // Each payload is a JSON array already encoded as text, sent as a string.
    const std::pair<const char *, const QString *> texts[] = {
        {"playlists", &b.playlists}, {"playlistmedia", &b.playlistmedia},
        {"bookmarks", &b.bookmarks}, {"downloads", &b.downloads}};
    for (const auto &[key, value] : texts) {
        // Tests for null and not for empty: an empty text that is not null is still sent. A
        // payload with only bookmarks set gives email, type and bookmarks.
        if (!value->isNull())
            p.insert(QLatin1String(key), *value);
    }
    auto pending = request<QString>(E::backupMedia, std::move(p), textDecoder(E::backupMedia.style));
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QString>> ApiClient::syncMedia(const QString &email, const QString &type)
{
    QJsonObject p{{QStringLiteral("email"), email}, {QStringLiteral("type"), type}};
    auto pending = request<QString>(E::syncMedia, std::move(p), textDecoder(E::syncMedia.style));
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<Done>> ApiClient::deleteMediaBackup(const QString &email, const QString &type, qint64 itmid)
{
    QJsonObject p{{QStringLiteral("email"), email},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("itmid"), number(itmid)}};
    // The null decoder makes request skip the body: an accepted status yields Done, while
    // transport errors and refused statuses still come back as errors.
    auto pending = request<Done>(E::deleteMediaBackup, std::move(p), nullptr);
    co_return co_await std::move(pending);
}

// --- raw

QCoro::Task<ApiResult<QJsonObject>> ApiClient::call(const QString &endpoint, const QJsonObject &params)
{
    const ApiEndpoint *e = E::find(endpoint);
    // An unknown name ends here with nothing sent; request is not reached, so its log line does
    // not appear either.
    if (!e)
        co_return ApiError{ApiError::Kind::Request, 0, QStringLiteral("unknown endpoint \"%1\"").arg(endpoint)};
    auto pending = mapped<QJsonObject>(*e, params, &wholeObject);
    co_return co_await std::move(pending);
}

QCoro::Task<ApiResult<QString>> ApiClient::callText(const QString &endpoint, const QJsonObject &params)
{
    const ApiEndpoint *e = E::find(endpoint);
    if (!e)
        co_return ApiError{ApiError::Kind::Request, 0, QStringLiteral("unknown endpoint \"%1\"").arg(endpoint)};
    // Skips the JSON parsing, so it can return the text of an answer that call would refuse as
    // unparsable.
    auto pending = request<QString>(*e, params, textDecoder(e->style));
    co_return co_await std::move(pending);
}

ApiResult<Done> ApiClient::checkAnswer(const ApiEndpoint &endpoint, const QJsonObject &answer)
{
    // An endpoint without a check passes whatever the object holds, so success then says nothing
    // about the content.
    if (!endpoint.check)
        return Done{};
    // The kind is the one mapped gives for a bad shape, but the status stays 0, since no reply is
    // involved.
    if (const Result<Done> checked = endpoint.check(answer); !checked)
        return ApiError{ApiError::Kind::Mapping, 0, checked.error().message};
    return Done{};
}

/*
 * Runs one comment thread as a QML list: it loads pages of rows, posts new ones, and edits,
 * deletes or reports existing ones. A page goes from the subclass's request through fetchPage and
 * the parser on a worker, then into m_rows. Each write goes out through a coroutine, and the list
 * changes only after the server accepts it. Because the model can be destroyed and rows can move
 * during an await, coroutines recheck a QPointer to the model and find rows by id. start must set
 * the parent before anything is loaded.
 */
#include "comments/CommentThreadModel.h"

#include "api/JsonFields.h"
#include "comments/CommentText.h"
#include "shell/Alerts.h"
#include "shell/AppStateNotifier.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"
#include "shell/Navigator.h"
#include "shell/TimUtil.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <algorithm>
#include <limits>

namespace {

const QString kLoadMoreFailed = QStringLiteral("Não é possível carregar mais comentários no momento..");
const QString kPostFailed = QStringLiteral("Não é possível processar comentários no momento..");
const QString kEditFailed = QStringLiteral("Não é possível editar este comentário no momento..");
const QString kDeleteFailed = QStringLiteral("Não é possível excluir este comentário no momento..");
const QString kReportFailed = QStringLiteral("Comentário do relatório de erros");

// A write call counts only with "status" "ok"; everything else is the same failure.
bool accepted(const ApiResult<QJsonObject> &answer)
{
    // An answer without "status", or with one that is not a string, reads as an empty string and
    // so counts as refused.
    return answer && answer->value(QLatin1String("status")).toString() == u"ok";
}

// Gives the avatar its letter. For "e" followed by a combining accent the first boundary is at 2,
// so both code units are returned; taking one would drop the accent.
QString firstCharacter(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A whole character: an accented letter or an emoji is more than one code unit.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

} // namespace

// The order matters: m_reportReason is an index into this list, 0 is the choice a fresh dialog
// starts on, and the text at that index is what the report sends.
QStringList CommentThreadModel::reportCommentsList()
{
    return {QStringLiteral("Conteúdo comercial indesejado ou spam"), QStringLiteral("Playback Errado"),
            QStringLiteral("Letra Errada"), QStringLiteral("Cifra e tons Errados")};
}

// Takes over the current user but loads nothing. The argument reader and the page request are pure
// virtual, so they can't be reached until the subclass is constructed.
CommentThreadModel::CommentThreadModel(ModelRegistry *registry, RowMapper map, QObject *parent)
    : QAbstractListModel(parent), m_registry(registry), m_map(map)
{
    if (m_registry) {
        m_appState = m_registry->get<AppStateNotifier>();
        if (m_appState) {
            m_user = m_appState->user();
            // A sign-in through the prompt brings the composer and the own-row marks.
            connect(m_appState, &AppStateNotifier::changed, this, &CommentThreadModel::followUser);
        }
    }
}

CommentThreadModel::~CommentThreadModel() = default;

// Null without a registry or a client, so every request path checks it before calling a subclass
// hook.
ApiClient *CommentThreadModel::api() const
{
    return m_registry ? m_registry->services().api : nullptr;
}

void CommentThreadModel::componentComplete()
{
    // Set before the arguments are read, so that from here on setRouteArguments starts the thread
    // itself. A thread already started from C++ skips the reading.
    m_complete = true;
    if (!m_started && !takeArguments(m_routeArguments))
        qCWarning(lcCatalogue) << metaObject()->className() << "= no thread to show yet";
}

void CommentThreadModel::setRouteArguments(const QVariant &arguments)
{
    // A model stays with one thread for life: once started, new arguments are neither stored nor
    // signalled.
    if (m_started)
        return;
    m_routeArguments = arguments;
    Q_EMIT routeArgumentsChanged();
    // Arguments that come after creation still start the screen.
    if (m_complete)
        takeArguments(m_routeArguments);
}

void CommentThreadModel::start(qint64 parentId, int totalCount)
{
    if (m_started)
        return;
    // Raised before the load so a second call can't start another one. The parent id must also be
    // in place first, since the page request begins inside this call.
    m_started = true;
    m_parentId = parentId;
    m_totalCount = totalCount;
    Q_EMIT totalCountChanged();
    loadComments();
}

void CommentThreadModel::followUser()
{
    if (!m_appState)
        return;
    const std::optional<Userdata> now = m_appState->user();
    // The notifier's signal can come for other reasons, so an unchanged user ends here without
    // repainting any row.
    if (now == m_user)
        return;
    // Read before m_user is replaced. Switching from one account to another emits no
    // signedInChanged, but the own marks of all rows are still refreshed below.
    const bool wasSignedIn = signedIn();
    m_user = now;
    if (wasSignedIn != signedIn())
        Q_EMIT signedInChanged();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {OwnRole});
}

// --- the list

int CommentThreadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CommentThreadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ThreadRow &r = m_rows.at(index.row());
    switch (role) {
    case CommentIdRole:
        return r.id;
    case AuthorNameRole:
        return r.name.isEmpty() ? QStringLiteral("Anônimo") : r.name;
    case InitialRole:
        // Uses the raw name, not the "Anônimo" fallback, so a nameless author shows "?" rather
        // than "A".
        return firstCharacter(r.name);
    case AgeRole:
        return TimUtil::timeAgoSinceDate(r.date);
    case BodyRole:
        return r.text;
    case OwnRole:
        return isUser(r.email);
    case ReplyCountRole:
        return r.replies;
    default:
        return {};
    }
}

QHash<int, QByteArray> CommentThreadModel::roleNames() const
{
    // Delegates bind to these strings, so renaming one here breaks the QML that reads it without a
    // compile error.
    return {{CommentIdRole, "commentId"}, {AuthorNameRole, "authorName"}, {InitialRole, "initial"},
            {AgeRole, "age"},             {BodyRole, "body"},             {OwnRole, "own"},
            {ReplyCountRole, "replyCount"}};
}

// A row number is valid only until the next insert or removal, so code that resumes after an await
// calls this again instead of keeping one. Returns -1 when the row is gone.
int CommentThreadModel::rowOf(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

void CommentThreadModel::removeRow(qint64 id)
{
    const int row = rowOf(id);
    // The row may have left the list while the request was running; then there is nothing to
    // remove or announce.
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

void CommentThreadModel::setReplyCount(qint64 id, qint64 count)
{
    const int row = rowOf(id);
    if (row < 0 || m_rows.at(row).replies == count)
        return;
    m_rows[row].replies = count;
    Q_EMIT dataChanged(index(row), index(row), {ReplyCountRole});
}

bool CommentThreadModel::isUser(const QString &email) const
{
    // A row without an email is nobody's, even if the signed-in user's own email is empty.
    return m_user && !email.isEmpty() && email == m_user->email;
}

// Takes the mapper as an argument and touches no member, which is what lets it run off the main
// thread. A page with ids 9, 8, 7 becomes rows 7, 8, 9.
Result<QList<ThreadRow>> CommentThreadModel::parseComments(const QList<QJsonObject> &page, RowMapper map)
{
    QList<ThreadRow> rows;
    rows.reserve(page.size());
    // The page comes newest first; the list shows the oldest first.
    for (auto it = page.crbegin(); it != page.crend(); ++it) {
        Result<ThreadRow> row = map(*it);
        // One unreadable entry fails the whole page, so the list never gets a page with a silent
        // gap.
        if (!row)
            return row.error();
        row->text = Utility::getBase64DecodedString(row->content);
        rows.append(std::move(row).value());
    }
    return rows;
}

// --- first page

void CommentThreadModel::loadComments()
{
    if (m_loading)
        return;
    m_loading = true;
    Q_EMIT loadingChanged();
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle. The loading flag is cleared by setComments or setCommentsFetchError.
    fetchComments();
}

QCoro::Task<void> CommentThreadModel::fetchComments()
{
    QPointer<CommentThreadModel> self(this);
    // Makes older-page requests already under way stale. One that started at generation 1 finds 2
    // when it resumes and returns nothing, so its rows can't land in the new list.
    ++m_generation;
    // A page still on its way belongs to the list being replaced.
    if (m_loadingMore) {
        // Cleared here because the dropped request returns without touching the flag, and a flag
        // left up would block loadMoreComments.
        m_loadingMore = false;
        Q_EMIT loadingMoreChanged();
    }
    std::optional<Result<QList<ThreadRow>>> rows = co_await fetchPage(0, "comments page");
    if (!self || !rows)
        co_return;
    if (*rows)
        setComments(**rows);
    else
        setCommentsFetchError();
}

// Has three outcomes: rows, an error to show, or nothing. Nothing means the caller must leave the
// state alone, because the model is gone or a newer first page owns it.
QCoro::Task<std::optional<Result<QList<ThreadRow>>>> CommentThreadModel::fetchPage(qint64 fromId, const char *what)
{
    QPointer<CommentThreadModel> self(this);
    const quint64 generation = m_generation;
    const auto failed = [](QString message) { return Result<QList<ThreadRow>>(Error{std::move(message)}); };
    if (!api())
        co_return failed(QStringLiteral("no service"));
    auto pending = requestPage(fromId, userEmail());
    ApiResult<CommentsPage> page = co_await std::move(pending);
    if (!self || generation != m_generation)
        co_return std::nullopt;
    if (!page)
        co_return failed(page.error().message);
    // Held back until the rows are parsed, so a page that fails leaves m_hasMore as it was and can
    // be asked for again.
    const bool hasMore = page->hasMore;
    // Mapping and Base64 decoding run on a pool thread, with the mapper passed by value. The
    // coroutine then waits a second time, hence the second check of self and generation.
    QFuture<Result<QList<ThreadRow>>> parsed = QtConcurrent::run(&CommentThreadModel::parseComments,
                                                                 page->comments, m_map);
    Result<QList<ThreadRow>> rows = co_await parsed;
    if (!self || generation != m_generation)
        co_return std::nullopt;
    if (!rows) {
        qCWarning(lcCatalogue).noquote() << what << "=" << rows.error().message;
        co_return rows;
    }
    if (m_hasMore != hasMore) {
        m_hasMore = hasMore;
        Q_EMIT hasMoreChanged();
    }
    co_return rows;
}

void CommentThreadModel::setComments(const QList<ThreadRow> &rows)
{
    // Views drop all their row state on a reset, so the flags and signals follow only once the new
    // rows are in place.
    beginResetModel();
    m_rows = rows;
    endResetModel();
    m_loading = false;
    Q_EMIT countChanged();
    Q_EMIT loadingChanged();
    // Only a list of three or more rows asks for the scroll; with one or two no request is sent.
    if (m_rows.size() > 2)
        Q_EMIT scrollToEndRequested();
}

void CommentThreadModel::setCommentsFetchError()
{
    // The empty list shows the retry panel; what was loaded before stays.
    m_loading = false;
    Q_EMIT loadingChanged();
}

// --- older pages

void CommentThreadModel::loadMoreComments()
{
    // m_hasMore stays false until a first page has been parsed. The check for rows protects
    // fetchMoreComments, which takes the id of the first one.
    if (m_loadingMore || m_loading || !m_hasMore || m_rows.isEmpty())
        return;
    m_loadingMore = true;
    Q_EMIT loadingMoreChanged();
    fetchMoreComments();
}

QCoro::Task<void> CommentThreadModel::fetchMoreComments()
{
    QPointer<CommentThreadModel> self(this);
    // The first row is the oldest loaded, so its id marks where the older page ends.
    std::optional<Result<QList<ThreadRow>>> rows = co_await fetchPage(m_rows.first().id, "older comments");
    if (!self || !rows)
        co_return;
    if (*rows)
        setMoreArticles(**rows);
    else
        loadMoreCommentsError();
}

// Puts an older page above the rows already shown. The page is itself oldest first, so prepending
// it whole keeps the list in order.
void CommentThreadModel::setMoreArticles(const QList<ThreadRow> &rows)
{
    // A row posted meanwhile may already be in the list.
    QList<ThreadRow> fresh;
    for (const ThreadRow &r : rows) {
        if (rowOf(r.id) < 0)
            fresh.append(r);
    }
    if (!fresh.isEmpty()) {
        // The range is inclusive: 20 fresh rows take indexes 0 to 19. An empty page must skip
        // this, since its range would end at -1.
        beginInsertRows({}, 0, int(fresh.size()) - 1);
        m_rows = fresh + m_rows;
        endInsertRows();
        Q_EMIT countChanged();
    }
    m_loadingMore = false;
    Q_EMIT loadingMoreChanged();
    // Sent even with 0 rows, after the insertion is finished, so the view can correct its offset
    // by the number that really went in.
    Q_EMIT olderPageInserted(int(fresh.size()));
}

void CommentThreadModel::loadMoreCommentsError()
{
    m_loadingMore = false;
    Q_EMIT loadingMoreChanged();
    processingErrorMessage(kLoadMoreFailed);
}

// --- new comment

void CommentThreadModel::setDraft(const QString &text)
{
    if (m_draft == text)
        return;
    m_draft = text;
    Q_EMIT draftChanged();
}

void CommentThreadModel::makeComment(const QString &text)
{
    // m_posting lets one comment through at a time, so a double tap doesn't post twice. It comes
    // down in setComment or makeCommentsError.
    if (text.isEmpty() || m_posting || !m_user)
        return;
    m_posting = true;
    Q_EMIT postingChanged();
    constructComment(text);
}

// Posts the text, then builds the new row from the comment the server returns, which supplies its
// id and date. Every failure ends in makeCommentsError, which frees the composer.
QCoro::Task<void> CommentThreadModel::constructComment(QString text)
{
    QPointer<CommentThreadModel> self(this);
    if (!api()) {
        makeCommentsError();
        co_return;
    }
    const CommentPost post{Utility::getBase64EncodedString(text), userEmail(), m_parentId};
    auto pending = requestPost(post);
    ApiResult<QJsonObject> answer = co_await std::move(pending);
    if (!self)
        co_return;
    if (!accepted(answer)) {
        makeCommentsError();
        co_return;
    }
    Result<ThreadRow> row = m_map(answer->value(QLatin1String("comment")).toObject());
    if (!row) {
        qCWarning(lcCatalogue).noquote() << "new comment =" << row.error().message;
        makeCommentsError();
        co_return;
    }
    row->text = Utility::getBase64DecodedString(row->content);
    // The server's total wins because others may have posted meanwhile; adding one is the fallback
    // when the answer has no readable total.
    if (!takeTotalCount(*answer))
        setTotalCount(m_totalCount + 1);
    setComment(*row);
}

void CommentThreadModel::setComment(const ThreadRow &row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
    m_posting = false;
    Q_EMIT countChanged();
    Q_EMIT postingChanged();
    // The composer is emptied only after the row is in the list, so a refused post keeps its text.
    setDraft(QString());
    if (m_rows.size() > 2)
        Q_EMIT scrollToEndRequested();
}

void CommentThreadModel::makeCommentsError()
{
    // The composer keeps the text.
    m_posting = false;
    Q_EMIT postingChanged();
    processingErrorMessage(kPostFailed);
}

bool CommentThreadModel::takeTotalCount(const QJsonObject &answer)
{
    qint64 total = 0;
    QString why;
    // The total is kept as an int, so a negative or larger value is refused here instead of being
    // cut down by the cast. On false the old total stands and the caller adjusts it by one.
    if (!JsonFields::integerOf(answer.value(QLatin1String("total_count")), &total, &why) || total < 0 ||
        total > std::numeric_limits<int>::max()) {
        qCWarning(lcCatalogue).noquote() << "total_count =" << why;
        return false;
    }
    setTotalCount(int(total));
    return true;
}

void CommentThreadModel::setTotalCount(int count)
{
    // Keeps the fallback subtraction from going below zero: a delete at a total of 0 asks for -1
    // and stores 0.
    count = std::max(count, 0);
    if (m_totalCount == count)
        return;
    m_totalCount = count;
    Q_EMIT totalCountChanged();
}

// --- edit

void CommentThreadModel::showEditCommentAlert(qint64 id, int index)
{
    const int row = rowOf(id);
    if (row < 0 || !isUser(m_rows.at(row).email) || m_editOpen)
        return;
    m_editId = id;
    m_editIndex = index;
    // The text is set before editOpen is signalled, so the dialog opens already filled.
    setEditText(Utility::getBase64DecodedString(m_rows.at(row).content));
    m_editOpen = true;
    Q_EMIT editOpenChanged();
}

void CommentThreadModel::setEditText(const QString &text)
{
    if (m_editText == text)
        return;
    m_editText = text;
    Q_EMIT editTextChanged();
}

void CommentThreadModel::saveEdit()
{
    if (!m_editOpen || m_editText.isEmpty())
        return;
    m_editOpen = false;
    Q_EMIT editOpenChanged();
    // The text is passed by value, so opening another edit while this one is sent can't change
    // what was submitted.
    editComment(m_editId, m_editText, m_editIndex);
}

void CommentThreadModel::cancelEdit()
{
    if (!m_editOpen)
        return;
    m_editOpen = false;
    Q_EMIT editOpenChanged();
}

QCoro::Task<void> CommentThreadModel::editComment(qint64 id, QString text, int position)
{
    Q_UNUSED(position) // rows move when pages arrive: the answer finds its row by id
    QPointer<CommentThreadModel> self(this);
    // Held weakly because the service may go away during the await; the raw pointer would then
    // dangle.
    QPointer<Alerts> alerts = m_registry ? m_registry->services().alerts : nullptr;
    if (alerts)
        alerts->showProgressDialog(QStringLiteral("Editar Comentário"));
    const QString content = Utility::getBase64EncodedString(text);
    // Starts as a failure, so without a client the code falls through to the same error alert as a
    // refused edit.
    ApiResult<QJsonObject> answer = ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
    if (api()) {
        auto pending = requestEdit({content, id, userEmail(), m_parentId});
        answer = co_await std::move(pending);
    }
    // The progress dialog is the screen's, closed whether or not the model is still there.
    if (alerts)
        alerts->closeProgressDialog();
    if (!self)
        co_return;
    if (!accepted(answer)) {
        processingErrorMessage(kEditFailed);
        co_return;
    }
    const int row = rowOf(id);
    if (row < 0)
        co_return;
    // Both forms are replaced: the next edit starts from content, while the list shows text. Only
    // the body role is announced, as nothing else in the row changed.
    m_rows[row].content = content;
    m_rows[row].text = Utility::getBase64DecodedString(content);
    Q_EMIT dataChanged(index(row), index(row), {BodyRole});
}

// --- delete

void CommentThreadModel::showDeleteCommentAlert(qint64 id, int index)
{
    const int row = rowOf(id);
    if (row < 0 || !isUser(m_rows.at(row).email))
        return;
    confirmDelete(id, index);
}

// Asks first and deletes only on a yes. Without an alert service there is no way to ask, so
// nothing is deleted. The service isn't used after the await, so a plain pointer is enough here.
QCoro::Task<void> CommentThreadModel::confirmDelete(qint64 id, int index)
{
    QPointer<CommentThreadModel> self(this);
    Alerts *alerts = m_registry ? m_registry->services().alerts : nullptr;
    if (!alerts)
        co_return;
    auto asked = alerts->confirm(QStringLiteral("Deletar Comentário"),
                                 QStringLiteral("Você deseja deletar este comentário? Essa ação não pode ser desfeita"),
                                 true);
    const bool ok = co_await std::move(asked);
    if (!self || !ok)
        co_return;
    deleteComment(id, index);
}

QCoro::Task<void> CommentThreadModel::deleteComment(qint64 id, int index)
{
    Q_UNUSED(index)
    QPointer<CommentThreadModel> self(this);
    QPointer<Alerts> alerts = m_registry ? m_registry->services().alerts : nullptr;
    if (alerts)
        alerts->showProgressDialog(QStringLiteral("Excluindo comentário"));
    ApiResult<QJsonObject> answer = ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
    if (api()) {
        auto pending = requestDelete(id, userEmail());
        answer = co_await std::move(pending);
    }
    if (alerts)
        alerts->closeProgressDialog();
    if (!self)
        co_return;
    if (!accepted(answer)) {
        processingErrorMessage(kDeleteFailed);
        co_return;
    }
    // Same rule as for a new comment: the server's total if readable, otherwise one less.
    if (!takeTotalCount(*answer))
        setTotalCount(m_totalCount - 1);
    removeRow(id);
}

// --- report

void CommentThreadModel::showReportDialog(qint64 id, int index)
{
    const int row = rowOf(id);
    // Nobody reports their own; signed out, there is nobody to report as.
    if (row < 0 || !m_user || isUser(m_rows.at(row).email) || m_reportOpen)
        return;
    m_reportId = id;
    m_reportIndex = index;
    // Drops the choice left over from an earlier report, so each dialog opens on the first reason.
    setReportReason(0);
    m_reportOpen = true;
    Q_EMIT reportOpenChanged();
}

void CommentThreadModel::setReportReason(int index)
{
    // This range check is what keeps the lookup in confirmReport within the list.
    if (index < 0 || index >= reportCommentsList().size() || index == m_reportReason)
        return;
    m_reportReason = index;
    Q_EMIT reportReasonChanged();
}

void CommentThreadModel::confirmReport()
{
    if (!m_reportOpen)
        return;
    m_reportOpen = false;
    Q_EMIT reportOpenChanged();
    reportComment(m_reportId, m_reportIndex, reportCommentsList().at(m_reportReason));
}

void CommentThreadModel::cancelReport()
{
    if (!m_reportOpen)
        return;
    m_reportOpen = false;
    Q_EMIT reportOpenChanged();
}

QCoro::Task<void> CommentThreadModel::reportComment(qint64 id, int index, QString reason)
{
    Q_UNUSED(index)
    QPointer<CommentThreadModel> self(this);
    QPointer<Alerts> alerts = m_registry ? m_registry->services().alerts : nullptr;
    if (alerts)
        alerts->showProgressDialog(QStringLiteral("Comentário de relatório"));
    ApiResult<QJsonObject> answer = ApiError{ApiError::Kind::Request, 0, QStringLiteral("no server client")};
    if (api()) {
        auto pending = api()->reportComment({id, reportType(), reason, userEmail()});
        answer = co_await std::move(pending);
    }
    if (alerts)
        alerts->closeProgressDialog();
    if (!self)
        co_return;
    if (!accepted(answer)) {
        processingErrorMessage(kReportFailed);
        co_return;
    }
    // A reported row disappears from this list and from the count at once. The total is lowered
    // locally, from 5 to 4 for example, without reading one from the answer.
    setTotalCount(m_totalCount - 1);
    removeRow(id);
}

// --- screen

void CommentThreadModel::processingErrorMessage(const QString &message)
{
    Alerts *alerts = m_registry ? m_registry->services().alerts : nullptr;
    // Callers have closed their progress dialog by now.
    if (alerts)
        alerts->showCupertinoAlert(message);
}

void CommentThreadModel::openLogin()
{
    if (Navigator *navigator = m_registry ? m_registry->services().navigator : nullptr)
        navigator->push(QStringLiteral("/login"));
}

void CommentThreadModel::close()
{
    if (Navigator *navigator = m_registry ? m_registry->services().navigator : nullptr)
        navigator->pop(m_totalCount);
}

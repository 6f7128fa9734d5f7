/*
 * Holds the bookmarks as an in-memory copy of the database table. Adding and removing write to the
 * database first and then run getBookmarks, the one place that replaces the list. The model may be
 * destroyed while a coroutine is suspended, so members are touched after a co_await only once a
 * QPointer check has passed.
 */
#include "library/BookmarksModel.h"

#include "library/SQLiteDbProvider.h"
#include "library/Utility.h"
#include "shell/Logging.h"
#include "shell/UserStore.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

namespace {
const Error kNoDatabase{QStringLiteral("no library database")};
const Error kGone{QStringLiteral("model gone")};
} // namespace

BookmarksModel::BookmarksModel(const Services &services, QObject *parent) : QObject(parent), m_services(services)
{
    getBookmarks();
}

BookmarksModel::~BookmarksModel() = default;

QVariantList BookmarksModel::bookmarksForQml() const
{
    QVariantList out;
    out.reserve(m_list.size());
    for (const Media &m : m_list)
        out.append(QVariant::fromValue(m));
    return out;
}

QCoro::Task<Result<Done>> BookmarksModel::getBookmarks()
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<BookmarksModel> self(this);
    const quint64 ticket = m_loads.issue();
    const Result<QList<Media>> r = co_await m_services.db->getAllMediaBookmarks();
    if (!self)
        co_return kGone;
    if (!r) {
        qCWarning(lcLibrary).noquote() << "getAllMediaBookmarks =" << r.error().message;
        co_return r.error();
    }
    // The ticket was issued before the read was awaited; a result that apply turns down is dropped
    // and still counts as success.
    if (!m_loads.apply(ticket))
        co_return Done{};
    if (*r == m_list)
        co_return Done{};
    // Taken before the swap: exchanging one bookmark for another keeps the size, so only
    // bookmarksChanged fires.
    const int before = count();
    m_list = *r;
    Q_EMIT bookmarksChanged();
    if (before != count())
        Q_EMIT countChanged();
    co_return Done{};
}

QCoro::Task<Result<Done>> BookmarksModel::bookmarkMedia(Media media)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<BookmarksModel> self(this);
    const Result<qint64> r = co_await m_services.db->bookmarkMedia(media);
    if (!self)
        co_return kGone;
    if (!r) {
        qCWarning(lcLibrary).noquote() << "bookmarkMedia =" << r.error().message;
        co_return r.error();
    }
    co_return co_await getBookmarks();
}

QCoro::Task<Result<Done>> BookmarksModel::unBookmarkMedia(Media media)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<BookmarksModel> self(this);
    const Result<int> r = co_await m_services.db->deleteBookmarkedMedia(media.id);
    if (!self)
        co_return kGone;
    if (!r) {
        qCWarning(lcLibrary).noquote() << "deleteBookmarkedMedia =" << r.error().message;
        co_return r.error();
    }
    // QCoro tasks start at once, so the list reloads while the user is being read; the task is
    // awaited at the end for its result.
    auto reload = getBookmarks();
    // The backup removal uses the stored user, read just before it.
    if (m_services.users) {
        const auto user = co_await m_services.users->getUserData();
        if (!self)
            co_return kGone;
        // The read can fail or find no stored user; either way the server call is skipped and the
        // local removal stands.
        if (user && user->has_value())
            Utility::processonserver(m_services.api, (*user)->email, QStringLiteral("bookmarks"), media.id);
    }
    co_return co_await std::move(reload);
}

bool BookmarksModel::isMediaBookmarked(const Media &media) const
{
    for (const Media &m : m_list) {
        if (m.id == media.id)
            return true;
    }
    return false;
}

void BookmarksModel::bookmark(const Media &media)
{
    // Dropping the returned task does not stop it, and the coroutine holds its own copy of media.
    bookmarkMedia(media);
}

void BookmarksModel::unBookmark(const Media &media)
{
    unBookmarkMedia(media);
}

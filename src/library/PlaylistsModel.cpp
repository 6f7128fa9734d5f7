/*
 * Runs the playlist operations as coroutines on the database provider and keeps the list shown to
 * QML in step with the tables. A change awaits its statement, checks that the model still exists
 * and goes through reloadAfter(), which either logs the failure or calls getPlaylists(). Questions
 * about a single playlist return the provider's answer and leave the list alone.
 */
#include "library/PlaylistsModel.h"

#include "api/Media.h"
#include "library/LibraryEvents.h"
#include "library/SQLiteDbProvider.h"
#include "shell/EventBus.h"
#include "shell/Logging.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

namespace {

const Error kNoDatabase{QStringLiteral("no library database")};
const Error kGone{QStringLiteral("model gone")};

// Drops the payload of a result and keeps success or error, so that changes with different result
// types can all go to reloadAfter().
template <typename T>
Result<Done> done(const Result<T> &r)
{
    if (!r)
        return r.error();
    return Done{};
}

} // namespace

PlaylistsModel::PlaylistsModel(const Services &services, QObject *parent)
    : QObject(parent), m_services(services)
{
    // Starts the first load without waiting for it, so the list can still be empty when the
    // constructor returns.
    getPlaylists();
}

PlaylistsModel::~PlaylistsModel() = default;

QVariantList PlaylistsModel::playlistsForQml() const
{
    QVariantList out;
    out.reserve(m_list.size());
    for (const Playlists &p : m_list)
        out.append(QVariant::fromValue(p));
    return out;
}

QCoro::Task<Result<Done>> PlaylistsModel::getPlaylists()
{
    if (!m_services.db)
        co_return kNoDatabase;
    // The model may be destroyed while the coroutine is suspended. The QPointer then turns null,
    // and it must be tested after the await before any member is touched.
    QPointer<PlaylistsModel> self(this);
    const quint64 ticket = m_loads.issue();
    const Result<QList<Playlists>> r = co_await m_services.db->getAllPlaylists();
    if (!self)
        co_return kGone;
    if (!r) {
        qCWarning(lcLibrary).noquote() << "getAllPlaylists =" << r.error().message;
        co_return r.error();
    }
    // If loads 1 and 2 are under way and 2 resumes first, it is applied; load 1 then finds 1 <= 2
    // and leaves the newer list in place. That counts as success.
    if (!m_loads.apply(ticket))
        co_return Done{};
    // The count and the comparison are taken before the list is replaced, and the signals follow
    // once list and revision are both set, so a handler reads the new state.
    const int before = count();
    const bool moved = *r != m_list;
    m_list = *r;
    ++m_revision;
    if (moved)
        Q_EMIT playlistsChanged();
    if (before != count())
        Q_EMIT countChanged();
    Q_EMIT revisionChanged();
    co_return Done{};
}

// `what` is kept as a bare pointer across suspension, so callers pass string literals. A failed
// change comes back without a reload.
QCoro::Task<Result<Done>> PlaylistsModel::reloadAfter(Result<Done> change, const char *what)
{
    if (!change) {
        qCWarning(lcLibrary).noquote() << what << "=" << change.error().message;
        co_return change;
    }
    co_return co_await getPlaylists();
}

// The arguments are taken by value because the coroutine can outlive the caller's strings; the
// copies live in its frame.
QCoro::Task<Result<Done>> PlaylistsModel::createPlaylist(QString title, QString type)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<PlaylistsModel> self(this);
    const Result<Done> r = done(co_await m_services.db->newPlaylist(title, type));
    if (!self)
        co_return kGone;
    co_return co_await reloadAfter(r, "newPlaylist");
}

QCoro::Task<Result<Done>> PlaylistsModel::addMediaToPlaylist(Media media, qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<PlaylistsModel> self(this);
    const Result<Done> r = done(co_await m_services.db->addMediaToPlaylists(media, playlistId));
    if (!self)
        co_return kGone;
    co_return co_await reloadAfter(r, "addMediaToPlaylists");
}

QCoro::Task<Result<Done>> PlaylistsModel::deleteMediaFromPlaylist(Media media, qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<PlaylistsModel> self(this);
    const Result<Done> r = done(co_await m_services.db->removeMediaFromPlaylist(media, playlistId));
    if (!self)
        co_return kGone;
    const Result<Done> reloaded = co_await reloadAfter(r, "removeMediaFromPlaylist");
    // Published whenever the removal itself succeeded, even if the reload failed, and after the
    // reload so that listeners find the list already updated. No member is used past the last
    // await, so `self` is not tested again.
    if (r)
        eventBus().publish(OnPlaylistMediaDeleted{});
    co_return reloaded;
}

QCoro::Task<Result<Done>> PlaylistsModel::deletePlaylists(qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<PlaylistsModel> self(this);
    Result<Done> r = done(co_await m_services.db->deletePlaylist(playlistId));
    // The entries are deleted only if the playlist row went first without error; `r` holds the
    // outcome of the last statement that ran.
    if (r)
        r = done(co_await m_services.db->deletePlaylistsMedia(playlistId));
    if (!self)
        co_return kGone;
    co_return co_await reloadAfter(r, "deletePlaylist");
}

QCoro::Task<Result<Done>> PlaylistsModel::deletePlaylistsMediaList(qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<PlaylistsModel> self(this);
    const Result<Done> r = done(co_await m_services.db->deletePlaylistsMedia(playlistId));
    if (!self)
        co_return kGone;
    co_return co_await reloadAfter(r, "deletePlaylistsMedia");
}

QCoro::Task<Result<Done>> PlaylistsModel::reOrderPlaylist(qint64 playlistId, QList<Media> entries)
{
    if (!m_services.db)
        co_return kNoDatabase;
    QPointer<PlaylistsModel> self(this);
    // The provider already answers with Result<Done> here, so done() is not needed.
    const Result<Done> r = co_await m_services.db->replacePlaylistMedia(playlistId, entries);
    if (!self)
        co_return kGone;
    co_return co_await reloadAfter(r, "reOrderPlaylist");
}

QCoro::Task<Result<bool>> PlaylistsModel::isMediaAddedToPlaylist(Media media, qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    // Nothing of the model is used after the await, so the queries need no QPointer.
    co_return co_await m_services.db->isMediaAddedToPlaylist(media, playlistId);
}

QCoro::Task<Result<QList<Media>>> PlaylistsModel::getPlaylistsMedia(qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    co_return co_await m_services.db->getAllPlaylistsMedia(playlistId);
}

QCoro::Task<Result<int>> PlaylistsModel::getPlaylistMediaCount(qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    co_return co_await m_services.db->getPlaylistsMediaCount(playlistId);
}

QCoro::Task<Result<QString>> PlaylistsModel::getPlayListFirstMediaThumbnail(qint64 playlistId)
{
    if (!m_services.db)
        co_return kNoDatabase;
    co_return co_await m_services.db->getPlayListFirstMediaThumbnail(playlistId);
}

void PlaylistsModel::create(const QString &title, const QString &type)
{
    // A QCoro task starts at once and runs on after its Task object is dropped, so the call
    // returns without waiting and its result is discarded.
    createPlaylist(title, type);
}

void PlaylistsModel::add(const Media &media, qint64 playlistId)
{
    addMediaToPlaylist(media, playlistId);
}

void PlaylistsModel::remove(const Media &media, qint64 playlistId)
{
    deleteMediaFromPlaylist(media, playlistId);
}

void PlaylistsModel::clear(qint64 playlistId)
{
    deletePlaylistsMediaList(playlistId);
}

/*
 * Shows one playlist's entries, lets the user reorder them and opens them for playing. Loads
 * replace the entry model from the playlists model; reorderings change the entry model first and
 * are then written back through store(). Loads and stores share a generation number, so a load
 * overtaken by a newer load or by a store is dropped. Setting the playlist only records it, and
 * reload() must follow to fetch its entries.
 */
#include "collection/PlaylistMediaScreenState.h"

#include "api/Media.h"
#include "collection/PlaylistEntriesModel.h"
#include "library/LibraryEvents.h"
#include "library/PlaylistsModel.h"
#include "player/MediaOpening.h"
#include "shell/EventBus.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"

#include <QCoroTask>
#include <QPointer>

PlaylistMediaScreenState::PlaylistMediaScreenState(QObject *parent)
    : PlaylistMediaScreenState(ModelRegistry::current(), parent)
{
}

PlaylistMediaScreenState::PlaylistMediaScreenState(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_entries(new PlaylistEntriesModel(this))
{
    // Both subscriptions end with this object, that is when the screen closes.
    eventBus().subscribe<OnPlaylistMediaDeleted>(this, [this](const OnPlaylistMediaDeleted &) { reload(); });
    // A download notice names its playlist, so those for other playlists are ignored; the deletion
    // event above reloads whatever it concerns.
    eventBus().subscribe<OnPlaylistItemDownloaded>(this, [this](const OnPlaylistItemDownloaded &e) {
        if (e.playlistId == m_playlist.id)
            reload();
    });
}

PlaylistMediaScreenState::~PlaylistMediaScreenState() = default;

QVariant PlaylistMediaScreenState::playlistForQml() const
{
    return QVariant::fromValue(m_playlist);
}

void PlaylistMediaScreenState::setPlaylist(const QVariant &playlist)
{
    if (playlist.canConvert<Playlists>())
        setPlaylist(playlist.value<Playlists>());
}

void PlaylistMediaScreenState::setPlaylist(const Playlists &playlist)
{
    if (playlist == m_playlist)
        return;
    m_playlist = playlist;
    Q_EMIT playlistChanged();
}

void PlaylistMediaScreenState::setDragRow(int row)
{
    if (row == m_dragRow)
        return;
    m_dragRow = row;
    Q_EMIT dragRowChanged();
}

void PlaylistMediaScreenState::reload()
{
    load();
}

QCoro::Task<void> PlaylistMediaScreenState::load()
{
    if (!m_registry)
        co_return;
    QPointer<PlaylistMediaScreenState> self(this);
    const int generation = ++m_generation;
    const Result<QList<Media>> entries = co_await m_registry->get<PlaylistsModel>()->getPlaylistsMedia(m_playlist.id);
    // self comes first because m_generation belongs to an object that may have gone during the
    // wait. Of two overlapping loads only the later one passes.
    if (!self || generation != m_generation)
        co_return;
    if (!entries) {
        // The screen keeps what it showed.
        qCWarning(lcLibrary).noquote() << "getPlaylistsMedia =" << entries.error().message;
        co_return;
    }
    m_entries->setItems(*entries);
    if (m_count != int(entries->size())) {
        m_count = int(entries->size());
        Q_EMIT countChanged();
    }
    // An empty playlist has no first entry to take a cover from, so the previous cover stays.
    if (!entries->isEmpty() && entries->first().coverPhoto != m_cover) {
        m_cover = entries->first().coverPhoto;
        Q_EMIT coverChanged();
    }
    ++m_loads;
    Q_EMIT loaded();
}

void PlaylistMediaScreenState::onReorder(int oldIndex, int newIndex)
{
    // newIndex is a gap counted with the dragged row still in place. Dragging row 1 to gap 3 ends
    // at row 2, and gap 2 leaves it where it is; upward, row 3 to gap 1 ends at row 1.
    const int target = oldIndex < newIndex ? newIndex - 1 : newIndex;
    if (target == oldIndex || !m_entries->moveRow(oldIndex, target))
        return;
    store();
}

void PlaylistMediaScreenState::dragMove(int from, int to)
{
    // Changes only the rows on screen, so a drag across many rows causes no write per step;
    // commitOrder() stores the final order.
    m_entries->moveRow(from, to);
}

void PlaylistMediaScreenState::commitOrder()
{
    store();
}

// Returns the row where the entry now is, so the caller can follow it; an unchanged value means
// nothing moved or was stored.
int PlaylistMediaScreenState::moveUp(int row)
{
    if (row <= 0 || !m_entries->moveRow(row, row - 1))
        return row;
    store();
    return row - 1;
}

int PlaylistMediaScreenState::moveDown(int row)
{
    // The last row has nothing below it, and in an empty list even row 0 stops here.
    if (row + 1 >= m_entries->count() || !m_entries->moveRow(row, row + 1))
        return row;
    store();
    return row + 1;
}

QCoro::Task<void> PlaylistMediaScreenState::store()
{
    if (!m_registry)
        co_return;
    QPointer<PlaylistMediaScreenState> self(this);
    // A load still on its way would bring back the old order: it is dropped.
    ++m_generation;
    const Result<Done> r =
        co_await m_registry->get<PlaylistsModel>()->reOrderPlaylist(m_playlist.id, m_entries->items());
    // Only the object's existence is checked, not the generation: each store reports its own
    // outcome, even if another has begun since.
    if (!self)
        co_return;
    if (!r)
        qCWarning(lcLibrary).noquote() << "reOrderPlaylist =" << r.error().message;
    // A failed write does not undo the order on screen; listeners learn of it through false.
    Q_EMIT orderStored(r.ok());
}

void PlaylistMediaScreenState::playAll()
{
    // For an empty playlist, row 0 fails the range check in openEntry and nothing opens.
    openEntry(0);
}

void PlaylistMediaScreenState::openEntry(int row)
{
    if (!m_registry || row < 0 || row >= m_entries->count())
        return;
    // The whole playlist goes along with the chosen entry, in its current order on screen.
    MediaOpening::openMedia(*m_registry, m_entries->items(), m_entries->items().at(row));
}

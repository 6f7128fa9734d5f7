/*
 * Creates playlists for the kind of the held item and adds that item to a playlist or removes it.
 * A tap starts the change in the playlists model, shows a notice, closes the screen and only then
 * waits for the change to finish.
 */
#include "collection/AddPlaylistScreenState.h"

#include "api/Media.h"
#include "library/PlaylistsModel.h"
#include "shell/ModelRegistry.h"
#include "shell/Navigator.h"
#include "shell/Toasts.h"

#include <QCoroTask>
#include <QPointer>

AddPlaylistScreenState::AddPlaylistScreenState(QObject *parent)
    : AddPlaylistScreenState(ModelRegistry::current(), parent)
{
}

AddPlaylistScreenState::AddPlaylistScreenState(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry)
{
}

void AddPlaylistScreenState::setMedia(const QVariant &media)
{
    m_media = media;
    Q_EMIT mediaChanged();
}

bool AddPlaylistScreenState::createPlaylist(const QString &title)
{
    if (title.isEmpty() || !m_registry)
        return false;
    m_registry->get<PlaylistsModel>()->createPlaylist(title, m_media.value<Media>().mediaType);
    return true;
}

void AddPlaylistScreenState::toggle(qint64 playlistId, bool ticked)
{
    // The returned task is not kept: the coroutine runs at once up to its first wait and carries
    // on by itself.
    toggleNow(playlistId, ticked);
}

QCoro::Task<void> AddPlaylistScreenState::toggleNow(qint64 playlistId, bool ticked)
{
    if (!m_registry || !m_media.canConvert<Media>())
        co_return;
    // Copied into the coroutine because pop() may end this object while the change is still
    // running; from there on only locals are used.
    const Media media = m_media.value<Media>();
    const Services &services = m_registry->services();
    PlaylistsModel *model = m_registry->get<PlaylistsModel>();
    // The notice and the closing follow the tap; the change completes on its own.
    auto change = ticked ? model->deleteMediaFromPlaylist(media, playlistId)
                         : model->addMediaToPlaylist(media, playlistId);
    // `ticked` is the state before the tap, so true means the item has just been taken out.
    if (services.toasts)
        services.toasts->showToast(ticked ? QStringLiteral("Item removido da playlist")
                                          : QStringLiteral("Item Adicionado a playlist."));
    if (services.navigator)
        services.navigator->pop();
    (void)co_await std::move(change);
}

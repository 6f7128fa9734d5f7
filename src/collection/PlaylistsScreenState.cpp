/*
 * Runs the actions of the playlists tab: deletion and emptying go to the library model, opening
 * goes to the navigator, and backup and restore share one path. That path, guarded(), checks the
 * sign-in, asks for confirmation and holds the busy flag for the whole time, so one such run
 * excludes another. Without a registry every action does nothing.
 */
#include "collection/PlaylistsScreenState.h"

#include "library/LibraryBackup.h"
#include "library/PlaylistsModel.h"
#include "library/Utility.h"
#include "shell/Alerts.h"
#include "shell/AppStateNotifier.h"
#include "shell/ModelRegistry.h"
#include "shell/Navigator.h"
#include "shell/UserStore.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

PlaylistsScreenState::PlaylistsScreenState(QObject *parent) : PlaylistsScreenState(ModelRegistry::current(), parent)
{
}

// The backup helper is a child of this object and exists only with a registry; guarded() returns
// before reaching it otherwise.
PlaylistsScreenState::PlaylistsScreenState(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_backup(registry ? new LibraryBackup(*registry, this) : nullptr)
{
}

PlaylistsScreenState::~PlaylistsScreenState() = default;

void PlaylistsScreenState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void PlaylistsScreenState::deletePlaylist(qint64 playlistId, bool alsoFromBackup)
{
    deletePlaylistNow(playlistId, alsoFromBackup);
}

// Members are used only before the first wait. After it the coroutine works from its own copies,
// so it can finish when the screen is already gone.
QCoro::Task<void> PlaylistsScreenState::deletePlaylistNow(qint64 playlistId, bool alsoFromBackup)
{
    if (!m_registry)
        co_return;
    const Services services = m_registry->services();
    // The local deletion starts first; the backup's copy is asked for after it.
    auto local = m_registry->get<PlaylistsModel>()->deletePlaylists(playlistId);
    if (alsoFromBackup && services.users) {
        // Two levels are checked: the lookup may fail, or succeed without a stored user. In both
        // cases only the local deletion happens.
        const auto user = co_await services.users->getUserData();
        if (user && user->has_value())
            Utility::processonserver(services.api, (*user)->email, QStringLiteral("playlist"), playlistId);
    }
    (void)co_await std::move(local);
}

void PlaylistsScreenState::clearPlaylist(qint64 playlistId)
{
    if (m_registry)
        m_registry->get<PlaylistsModel>()->deletePlaylistsMediaList(playlistId);
}

void PlaylistsScreenState::openPlaylist(const QVariant &playlist)
{
    if (m_registry && m_registry->services().navigator)
        m_registry->services().navigator->push(QStringLiteral("/playlistsmedia"), playlist);
}

void PlaylistsScreenState::backupRequested()
{
    // The answer is dropped here; the task runs on without its handle, and QML follows the busy
    // property.
    runBackup();
}

void PlaylistsScreenState::restoreRequested()
{
    runRestore();
}

QCoro::Task<bool> PlaylistsScreenState::runBackup()
{
    co_return co_await guarded(false);
}

QCoro::Task<bool> PlaylistsScreenState::runRestore()
{
    co_return co_await guarded(true);
}

QCoro::Task<bool> PlaylistsScreenState::guarded(bool restore)
{
    if (!m_registry || m_busy)
        co_return false;
    const Services services = m_registry->services();
    if (!m_registry->get<AppStateNotifier>()->signedIn()) {
        if (services.navigator)
            services.navigator->push(QStringLiteral("/login"));
        co_return false;
    }
    QPointer<PlaylistsScreenState> self(this);
    // Set before the question is asked, so a second request made while the dialog is open returns
    // false at once.
    setBusy(true);
    const bool ok = co_await services.alerts->confirm(QString(), restore ? restoreQuestion() : backupQuestion());
    bool done = false;
    // The screen may have closed during the question. The helper is its child, so it may be
    // reached only while the screen lives.
    if (ok && self)
        done = restore ? co_await m_backup->restorefiles() : co_await m_backup->backupfiles();
    if (self)
        setBusy(false);
    co_return done;
}

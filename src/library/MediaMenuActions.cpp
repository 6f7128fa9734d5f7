/*
 * Turns the label picked in a media tile's menu into a change on a shared model or a push to
 * another screen. entries() finds out whether the item is bookmarked and leaves the choice of
 * labels to MediaMenu; choose() then branches on the text of the label. Models are looked up in
 * the registry at each use, and an entry whose model or navigator is absent does nothing.
 */
#include "library/MediaMenuActions.h"

#include "api/Media.h"
#include "library/BookmarksModel.h"
#include "library/Downloads.h"
#include "library/DownloadsModel.h"
#include "library/MediaMenu.h"
#include "library/PlaylistsModel.h"
#include "shell/Navigator.h"
#include "shell/RouteArguments.h"

MediaMenuActions::MediaMenuActions(ModelRegistry &registry, QObject *parent)
    : QObject(parent), m_registry(registry)
{
}

MediaMenuActions *MediaMenuActions::create(QQmlEngine *, QJSEngine *)
{
    return new MediaMenuActions(*ModelRegistry::current());
}

QStringList MediaMenuActions::entries(const Media &item, bool downloadsFlag, bool playlistFlag) const
{
    // Without a bookmarks model the item counts as not bookmarked, so the menu offers "Favoritos".
    const BookmarksModel *bookmarks = m_registry.get<BookmarksModel>();
    const bool bookmarked = bookmarks && bookmarks->isMediaBookmarked(item);
    return MediaMenu::entries(item, MediaMenu::Place{downloadsFlag, playlistFlag}, bookmarked);
}

// Labels are compared exactly, accents and case included. One without a branch, such as
// "Compartilhar", falls through with no effect. Only the removal from a playlist reads
// `playlistId`.
void MediaMenuActions::choose(const QString &entry, const Media &item, qint64 playlistId, const QString &address,
                              const QString &lyrics, const QString &chord)
{
    Navigator *navigator = m_registry.services().navigator;
    if (entry == u"Download") {
        ScreenArguements args;
        args.item = QVariant::fromValue(Downloads::mapCurrentDownloadMedia(item, address, lyrics, chord));
        if (navigator)
            navigator->push(QStringLiteral("/downloader"), QVariant::fromValue(args));
    } else if (entry == u"Deletar") {
        if (auto *downloads = m_registry.get<DownloadsModel>())
            downloads->removeDownloadedMedia(item.id);
    } else if (entry == u"Adicionar a Playlist") {
        ScreenArguements args;
        args.item = QVariant::fromValue(item);
        if (navigator)
            navigator->push(QStringLiteral("/addplaylists"), QVariant::fromValue(args));
    } else if (entry == u"Remover da playlist") {
        if (auto *playlists = m_registry.get<PlaylistsModel>())
            playlists->remove(item, playlistId);
    } else if (entry == u"Favoritos") {
        if (auto *bookmarks = m_registry.get<BookmarksModel>())
            bookmarks->bookmark(item);
    } else if (entry == u"Não Favorito") {
        if (auto *bookmarks = m_registry.get<BookmarksModel>())
            bookmarks->unBookmark(item);
    }
}

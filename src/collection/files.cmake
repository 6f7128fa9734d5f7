# Downloads, playlists and favourites screens.
list(APPEND TONVELA_SOURCES
    collection/AddPlaylistScreenState.cpp collection/AddPlaylistScreenState.h
    collection/DownloaderState.cpp collection/DownloaderState.h
    collection/PlaylistEntriesModel.cpp collection/PlaylistEntriesModel.h
    collection/PlaylistMediaScreenState.cpp collection/PlaylistMediaScreenState.h
    collection/PlaylistsScreenState.cpp collection/PlaylistsScreenState.h
    collection/PlaylistSummary.cpp collection/PlaylistSummary.h
)
list(APPEND TONVELA_QML_FILES
    collection/AddPlaylistScreen.qml
    collection/Downloader.qml
    collection/DownloadTile.qml
    collection/Items.qml
    collection/PlaylistMediaItemTile.qml
    collection/PlaylistMediaScreen.qml
    collection/PlaylistThumbnail.qml
    collection/PlaylistsListView.qml
    collection/PlaylistsScreen.qml
)

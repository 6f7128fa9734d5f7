# Downloads, playlists and favourites screens.
list(APPEND TONVELA_SOURCES
    collection/DownloaderState.cpp collection/DownloaderState.h
)
list(APPEND TONVELA_QML_FILES
    collection/Downloader.qml
    collection/DownloadTile.qml
)

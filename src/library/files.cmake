list(APPEND TONVELA_SOURCES
    library/SQLiteDbProvider.cpp library/SQLiteDbProvider.h
    library/DownloadStatus.h
    library/Downloads.cpp library/Downloads.h
    library/DownloadsModel.cpp library/DownloadsModel.h
    library/DownloadsTable.cpp
    library/FileDownloader.cpp library/FileDownloader.h
    library/LibraryEvents.h
    library/LoadOrder.h
    library/MediaMenu.cpp library/MediaMenu.h
    library/MediaMenuActions.cpp library/MediaMenuActions.h
    library/MediaRows.cpp library/MediaRows.h
    library/Schema.cpp library/Schema.h
    library/Utility.cpp library/Utility.h
    # bookmarks, playlists and backup
    library/BookmarksModel.cpp library/BookmarksModel.h
    library/LibraryBackup.cpp library/LibraryBackup.h
    library/LibraryTables.cpp
    library/Playlists.cpp library/Playlists.h
    library/PlaylistsModel.cpp library/PlaylistsModel.h
)
list(APPEND TONVELA_QML_FILES
    library/MediaMenu.qml
    library/MediaPopupMenu.qml
)

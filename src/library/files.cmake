list(APPEND TONVELA_SOURCES
    library/SQLiteDbProvider.cpp library/SQLiteDbProvider.h
    library/DownloadStatus.h
    library/LibraryEvents.h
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
    library/MediaPopupMenu.qml
)

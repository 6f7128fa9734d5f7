list(APPEND TONVELA_SOURCES
    library/SQLiteDbProvider.cpp library/SQLiteDbProvider.h
    library/DownloadStatus.h
    library/LibraryEvents.h
    library/MediaMenu.cpp library/MediaMenu.h
    library/MediaRows.cpp library/MediaRows.h
    library/Schema.cpp library/Schema.h
    library/Utility.cpp library/Utility.h
)
list(APPEND TONVELA_QML_FILES
    library/MediaPopupMenu.qml
)

# Downloads, playlists and favourites screens.
list(APPEND TONVELA_SOURCES
)
list(APPEND TONVELA_QML_FILES
)

# The playlist screens: their state without a window, and in the program's window.
tonvela_add_test(tst_playlist_states SOURCES collection/tst_playlist_states.cpp)
tonvela_add_test(tst_playlist_screens SOURCES collection/tst_playlist_screens.cpp
    catalogue/BrowseJson.cpp catalogue/BrowseJson.h QML)
# Screenshots of the playlist screens for the docs (run by hand under Xvfb against tonvela-server).
qt_add_executable(tonvela-library-shots collection/library_shots.cpp)
target_link_libraries(tonvela-library-shots PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)

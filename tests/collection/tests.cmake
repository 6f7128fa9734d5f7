# The downloads model and the downloads screen's state, over files served on loopback.
tonvela_add_test(tst_downloads_model SOURCES collection/tst_downloads_model.cpp)
# The downloads screen in the program's window, downloading one of the service's tracks.
if(TARGET tonvela-server)
    tonvela_add_test(tst_downloads_screen SOURCES collection/tst_downloads_screen.cpp QML)
    set_tests_properties(tst_downloads_screen PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    function(tonvela_downloads_screen_env)
        set_tests_properties(tst_downloads_screen PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
    endfunction()
    cmake_language(DEFER CALL tonvela_downloads_screen_env)
endif()
# The downloads screen's screenshot for the docs (run under Xvfb against a tonvela-server).
qt_add_executable(tonvela-downloads-shots collection/downloads_shots.cpp)
target_link_libraries(tonvela-downloads-shots PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)
# The playlist screens: their state without a window, and in the program's window.
tonvela_add_test(tst_playlist_states SOURCES collection/tst_playlist_states.cpp)
tonvela_add_test(tst_playlist_screens SOURCES collection/tst_playlist_screens.cpp
    catalogue/BrowseJson.cpp catalogue/BrowseJson.h QML)
# Screenshots of the playlist screens for the docs (run by hand under Xvfb against tonvela-server).
qt_add_executable(tonvela-library-shots collection/library_shots.cpp)
target_link_libraries(tonvela-library-shots PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)
# The media menu in the program's window: favourites and the add-to-playlist screen.
tonvela_add_test(tst_media_menu_screen SOURCES collection/tst_media_menu_screen.cpp ${TONVELA_BROWSE_TEST_SUPPORT} QML)

# The video screens over scripted outputs: related swap, the kinds of video
# area, the description panel, controls, keys and what screen readers get.
tonvela_add_test(tst_video_screens SOURCES video/tst_video_screens.cpp video/FakeVideoOutput.h
    catalogue/BrowseJson.cpp QML)
# Screenshots of the video screens for the docs (run by hand under Xvfb against tonvela-server).
qt_add_executable(tonvela-video-shots video/video_shots.cpp)
target_link_libraries(tonvela-video-shots PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)
# The real video output against tonvela-server: frames of MP4, HLS, DASH and a
# downloaded file; broken sources end in the error text.
if(TARGET tonvela-server)
    tonvela_add_test(tst_video_output SOURCES video/tst_video_output.cpp
        LIBS tonvela_servertest Qt6::Multimedia LABELS server TIMEOUT 300)
    set_tests_properties(tst_video_output PROPERTIES FIXTURES_REQUIRED tonvela_server_data
        RESOURCE_LOCK live_playback)
    function(tonvela_video_output_env)
        set_tests_properties(tst_video_output PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
    endfunction()
    cmake_language(DEFER CALL tonvela_video_output_env)
endif()

# The embedded YouTube player on the web engine against tonvela-server's stand-in
# embed page. The engine's sandbox does not start as root; only this test turns it off.
# Deferred: the service's test harness is defined by server/tests.cmake, later.
function(tonvela_add_youtube_player_test)
    if(NOT TARGET tonvela_servertest)
        return()
    endif()
    tonvela_add_test(tst_youtube_player SOURCES video/tst_youtube_player.cpp video/FakeVideoOutput.h QML
        LIBS tonvela_servertest LABELS slow TIMEOUT 300)
    set_tests_properties(tst_youtube_player PROPERTIES
        FIXTURES_REQUIRED tonvela_server_data
        ENVIRONMENT "${tonvela_server_test_env};QTWEBENGINE_DISABLE_SANDBOX=1")
    if(TONVELA_SANITIZE)
        # The web engine's own objects are freed through a base of another size
        # inside the engine; that check is left to the engine's makers.
        set_property(TEST tst_youtube_player APPEND PROPERTY
            ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
    endif()
endfunction()
cmake_language(DEFER CALL tonvela_add_youtube_player_test)

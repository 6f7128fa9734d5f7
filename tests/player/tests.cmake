# The practice tools (keys, tempo, loop, count-in, lyrics time) over a scripted output.
tonvela_add_test(tst_rehearsal SOURCES player/tst_rehearsal.cpp)
# The audio engine over a scripted output.
tonvela_add_test(tst_audio_player_model SOURCES player/tst_audio_player_model.cpp)
# Counters, likes, views, auto-play and the share text.
tonvela_add_test(tst_media_player_model SOURCES player/tst_media_player_model.cpp)
# The real Qt Multimedia output against the reference service, over the catalogue the
# server tests seed once.
if(TARGET tonvela-server)
    tonvela_add_test(tst_audio_output_live SOURCES player/tst_audio_output_live.cpp
        LIBS tonvela_servertest LABELS "server;slow" TIMEOUT 240)
    set_tests_properties(tst_audio_output_live PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    # The same engine tests on the Qt Multimedia output (the fallback).
    add_test(NAME tst_audio_output_live_qt COMMAND ${TONVELA_ISOLATED} $<TARGET_FILE:tst_audio_output_live>)
    set_tests_properties(tst_audio_output_live_qt PROPERTIES TIMEOUT 240 LABELS "server;slow"
        FIXTURES_REQUIRED tonvela_server_data)
    # The GStreamer output's key shift, tempo, loop and lyrics timing on real audio.
    tonvela_add_test(tst_rehearsal_live SOURCES player/tst_rehearsal_live.cpp
        LIBS tonvela_servertest LABELS "server;slow" TIMEOUT 300)
    set_tests_properties(tst_rehearsal_live PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    # Real-time playback on two cores: these judge positions and seams by the
    # clock, so they take turns rather than starve each other.
    set_tests_properties(tst_audio_output_live tst_audio_output_live_qt tst_rehearsal_live PROPERTIES
        RESOURCE_LOCK live_playback)
    # The server tests define their environment after this file is read.
    function(tonvela_player_live_env)
        set_tests_properties(tst_audio_output_live tst_rehearsal_live PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
        set_tests_properties(tst_audio_output_live_qt PROPERTIES
            ENVIRONMENT "${tonvela_server_test_env};TONVELA_AUDIO_OUTPUT=qt")
        if(TONVELA_SANITIZE)
            # LeakSanitizer's own tracer crashes while stopping this process's
            # many media threads at exit (no report, a crash of the tool);
            # the address and UB checks stay on.
            set_property(TEST tst_audio_output_live_qt APPEND PROPERTY
                ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
        endif()
    endfunction()
    cmake_language(DEFER CALL tonvela_player_live_env)
endif()
# The main window's exit dialogs with and without audio.
tonvela_add_test(tst_exit_dialog SOURCES player/tst_exit_dialog.cpp)
# The player page and the mini player in the program's window.
tonvela_add_test(tst_player_screens SOURCES player/tst_player_screens.cpp QML)
# Screenshots of the player for the docs (run by hand under Xvfb against tonvela-server).
qt_add_executable(tonvela-player-shots player/player_shots.cpp)
target_link_libraries(tonvela-player-shots PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)

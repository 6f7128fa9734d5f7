qt_add_executable(bare_window bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Gui Qt6::Quick Qt6::Qml)
# The same window, staying open without arguments or environment: side-by-side.py
# runs SIDE_BARE with a clean environment and reads its memory after 5 s.
qt_add_executable(bare_window_stay bare_window.cpp)
target_link_libraries(bare_window_stay PRIVATE Qt6::Gui Qt6::Quick Qt6::Qml)
target_compile_definitions(bare_window_stay PRIVATE BARE_WINDOW_ALWAYS_STAY)
if(TARGET bench_startup)
    target_compile_definitions(bench_startup PRIVATE
        TONVELA_BIN="$<TARGET_FILE:tonvela>" BARE_WINDOW_BIN="$<TARGET_FILE:bare_window>")
    add_dependencies(bench_startup bare_window tonvela)
endif()
# bench_startup_feed: start-up until the home feed is shown, over tonvela-server.
if(TARGET bench_startup_feed AND TARGET tonvela-server)
    target_compile_definitions(bench_startup_feed PRIVATE
        TONVELA_BIN="$<TARGET_FILE:tonvela>" TONVELA_SERVER_BIN="$<TARGET_FILE:tonvela-server>"
        TONVELA_SERVER_TEST_DATA="${CMAKE_BINARY_DIR}/server-test-data")
    add_dependencies(bench_startup_feed tonvela tonvela-server)
elseif(TARGET bench_startup_feed)
    set_target_properties(bench_startup_feed PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
# bench_player_start: the player engine against GStreamer's playbin, over tonvela-server.
pkg_check_modules(GSTREAMER QUIET IMPORTED_TARGET gstreamer-1.0)
if(TARGET bench_player_start AND TARGET tonvela-server AND GSTREAMER_FOUND)
    target_compile_definitions(bench_player_start PRIVATE
        TONVELA_SERVER_BIN="$<TARGET_FILE:tonvela-server>"
        TONVELA_SERVER_TEST_DATA="${CMAKE_BINARY_DIR}/server-test-data")
    target_link_libraries(bench_player_start PRIVATE PkgConfig::GSTREAMER)
    add_dependencies(bench_player_start tonvela-server)
elseif(TARGET bench_player_start)
    set_target_properties(bench_player_start PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
# bench_server_load: catalogue calls under 1 to 256 concurrent clients (a plain timed program).
if(TARGET tonvela-server)
    find_package(Threads REQUIRED)
    qt_add_executable(bench_server_load server_load.cpp ServerProcess.h)
    target_link_libraries(bench_server_load PRIVATE tonvela_flags Qt6::Core Threads::Threads)
    add_dependencies(bench_server_load tonvela-server)
endif()
# The playlist reorder benchmark compares against sqlite3 itself.
if(TARGET bench_playlist_reorder)
    target_link_libraries(bench_playlist_reorder PRIVATE PkgConfig::SQLITE3)
endif()
# bench_video_start: the video output's first frame against playbin's, over tonvela-server.
if(TARGET bench_video_start AND TARGET tonvela-server AND GSTREAMER_FOUND)
    target_link_libraries(bench_video_start PRIVATE PkgConfig::GSTREAMER Qt6::Multimedia)
    add_dependencies(bench_video_start tonvela-server)
elseif(TARGET bench_video_start)
    set_target_properties(bench_video_start PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
# bench_rehearsal: the GStreamer output's CPU with the pitch element, and the lyrics' timing.
if(TARGET bench_rehearsal AND TARGET tonvela-server AND GSTREAMER_FOUND)
    target_link_libraries(bench_rehearsal PRIVATE PkgConfig::GSTREAMER)
    add_dependencies(bench_rehearsal tonvela-server)
elseif(TARGET bench_rehearsal)
    set_target_properties(bench_rehearsal PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
# bench_soak: resident memory over a scripted session in the program's window,
# real services and audio output, against a running tonvela-server (scripts/soak.sh;
# a plain timed program, run by hand, not a test).
if(TARGET tonvela_testsupport AND TARGET tonvela-server)
    qt_add_executable(bench_soak soak.cpp ProcessMemory.h)
    target_link_libraries(bench_soak PRIVATE tonvela_flags tonvela_testsupport tonvela_coreplugin Qt6::Test)
    add_dependencies(bench_soak tonvela-server)
endif()
# map_watch: spawn to the X server's map of the first window, no polling
# (scripts/bench-window-map.sh times the program's window beside the bare one's).
pkg_check_modules(XCB QUIET IMPORTED_TARGET xcb)
if(XCB_FOUND)
    add_executable(map_watch map_watch.cpp)
    target_link_libraries(map_watch PRIVATE tonvela_flags PkgConfig::XCB)
endif()

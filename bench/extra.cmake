qt_add_executable(bare_window bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Gui Qt6::Quick Qt6::Qml)
if(TARGET bench_startup)
    target_compile_definitions(bench_startup PRIVATE
        TONVELA_BIN="$<TARGET_FILE:tonvela>" BARE_WINDOW_BIN="$<TARGET_FILE:bare_window>")
    add_dependencies(bench_startup bare_window tonvela)
endif()

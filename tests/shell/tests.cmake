tonvela_add_test(tst_timutil_theme SOURCES shell/tst_timutil_theme.cpp)
tonvela_add_test(tst_appstate SOURCES shell/tst_appstate.cpp)
tonvela_add_test(tst_deployment_settings SOURCES shell/tst_deployment_settings.cpp)
tonvela_add_test(tst_event_bus SOURCES shell/tst_event_bus.cpp)
tonvela_add_test(tst_heap_trim SOURCES shell/tst_heap_trim.cpp)
tonvela_add_test(tst_start_heap SOURCES shell/tst_start_heap.cpp)
tonvela_add_test(tst_shader_seed SOURCES shell/tst_shader_seed.cpp)
# A stand-in driver library, in a folder named as the drivers' is.
add_library(tonvela_fake_driver MODULE shell/fake_driver.cpp)
set_target_properties(tonvela_fake_driver PROPERTIES PREFIX "" OUTPUT_NAME "fake_dri"
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/dri)
tonvela_add_test(tst_driver_preload SOURCES shell/tst_driver_preload.cpp)
add_dependencies(tst_driver_preload tonvela_fake_driver)
target_compile_definitions(tst_driver_preload PRIVATE TONVELA_FAKE_DRIVER="$<TARGET_FILE:tonvela_fake_driver>")
tonvela_add_test(tst_screen_awake SOURCES shell/tst_screen_awake.cpp LIBS Qt6::DBus)
tonvela_add_test(tst_waiting_ends SOURCES shell/tst_waiting_ends.cpp)
# The web engine's shared OpenGL context, under Xvfb with xcb: offscreen has no OpenGL here.
find_program(TONVELA_XVFB_RUN xvfb-run)
qt_add_executable(tst_shared_gl shell/tst_shared_gl.cpp)
target_link_libraries(tst_shared_gl PRIVATE tonvela_testsupport Qt6::Test)
# The warm-up beside the first screen's objects: the threaded render loop, as on a display.
qt_add_executable(tst_shader_warmup shell/tst_shader_warmup.cpp)
target_link_libraries(tst_shader_warmup PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)
if(TONVELA_XVFB_RUN)
    add_test(NAME tst_shader_warmup COMMAND ${TONVELA_ISOLATED} ${TONVELA_XVFB_RUN} -a -s "-screen 0 1280x860x24"
             env QT_QPA_PLATFORM=xcb $<TARGET_FILE:tst_shader_warmup>)
    set_tests_properties(tst_shader_warmup PROPERTIES TIMEOUT 60)
    add_test(NAME tst_shared_gl COMMAND ${TONVELA_ISOLATED} ${TONVELA_XVFB_RUN} -a -s "-screen 0 640x480x24"
             env QT_QPA_PLATFORM=xcb $<TARGET_FILE:tst_shared_gl>)
    set_tests_properties(tst_shared_gl PROPERTIES TIMEOUT 60)
endif()
# The media module loaded at run time, as the program does: built beside the
# module (src/) with the program's exports, and once more where there is none.
foreach(variant IN ITEMS module missing)
    qt_add_executable(tst_media_${variant} shell/tst_media_module.cpp)
    target_link_libraries(tst_media_${variant} PRIVATE tonvela_core Qt6::Test)
    target_link_options(tst_media_${variant} PRIVATE -Wl,--dynamic-list=${PROJECT_SOURCE_DIR}/src/app/media-exports.list)
    add_test(NAME tst_media_${variant} COMMAND ${TONVELA_ISOLATED} $<TARGET_FILE:tst_media_${variant}>)
    set_tests_properties(tst_media_${variant} PROPERTIES TIMEOUT 60)
endforeach()
set_target_properties(tst_media_module PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
target_compile_definitions(tst_media_module PRIVATE TONVELA_EXPECT_MODULE)
add_dependencies(tst_media_module tonvela_media)
# The font configuration beside the program: built into src/, where the program
# and its configuration file are, as App::prepareProcess looks there.
pkg_check_modules(FONTCONFIG IMPORTED_TARGET fontconfig)
if(FONTCONFIG_FOUND)
    qt_add_executable(tst_icon_font shell/tst_icon_font.cpp)
    target_link_libraries(tst_icon_font PRIVATE tonvela_core Qt6::Test PkgConfig::FONTCONFIG)
    set_target_properties(tst_icon_font PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
    add_test(NAME tst_icon_font COMMAND ${TONVELA_ISOLATED} env -u FONTCONFIG_FILE $<TARGET_FILE:tst_icon_font>)
    set_tests_properties(tst_icon_font PROPERTIES TIMEOUT 60)
endif()
tonvela_add_test(tst_marquee SOURCES shell/tst_marquee.cpp QML)

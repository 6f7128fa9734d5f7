# Tests of tonvela-server. They run the real program on an ephemeral loopback port
# over one demo catalogue that the "server_seed" fixture generates once per run
# (incrementally: files of an unchanged recipe are kept between runs). Client
# integration tests can reuse it: FIXTURES_REQUIRED tonvela_server_data and the
# environment of tonvela_server_test_env.
if(NOT TARGET tonvela-server)
    return()
endif()

set(TONVELA_SERVER_TEST_DATA ${CMAKE_BINARY_DIR}/server-test-data)
set(tonvela_server_test_env
    "TONVELA_SERVER_BIN=$<TARGET_FILE:tonvela-server>;TONVELA_SERVER_DATA=${TONVELA_SERVER_TEST_DATA}")

add_test(NAME server_seed
         COMMAND ${TONVELA_ISOLATED} $<TARGET_FILE:tonvela-server> --seed --data ${TONVELA_SERVER_TEST_DATA})
set_tests_properties(server_seed PROPERTIES FIXTURES_SETUP tonvela_server_data TIMEOUT 900 LABELS "server")

add_library(tonvela_servertest STATIC server/ServerHarness.h server/ServerHarness.cpp server/ServerChecks.h)
target_include_directories(tonvela_servertest PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/server)
target_link_libraries(tonvela_servertest PUBLIC tonvela_flags Qt6::Core Qt6::Test PkgConfig::CPPHTTPLIB)

# tonvela_add_server_test(NAME SOURCES... [LABELS l...] [TIMEOUT s]): without the client library.
function(tonvela_add_server_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LABELS;LIBS" ${ARGN})
    qt_add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE tonvela_servertest ${T_LIBS})
    add_test(NAME ${name} COMMAND ${TONVELA_ISOLATED} $<TARGET_FILE:${name}>)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT} LABELS "server;${T_LABELS}"
        FIXTURES_REQUIRED tonvela_server_data
        ENVIRONMENT "${tonvela_server_test_env}")
endfunction()

tonvela_add_server_test(tst_server_catalogue SOURCES server/tst_server_catalogue.cpp)
tonvela_add_server_test(tst_server_comments SOURCES server/tst_server_comments.cpp)
tonvela_add_server_test(tst_server_accounts SOURCES server/tst_server_accounts.cpp LIBS PkgConfig::SQLITE3)
tonvela_add_server_test(tst_server_backup SOURCES server/tst_server_backup.cpp)
tonvela_add_server_test(tst_server_robustness SOURCES server/tst_server_robustness.cpp)
tonvela_add_server_test(tst_server_embed SOURCES server/tst_server_embed.cpp)
tonvela_add_server_test(tst_server_audio SOURCES server/tst_server_audio.cpp TIMEOUT 300 LABELS slow)
tonvela_add_server_test(tst_server_hostile SOURCES server/tst_server_hostile.cpp LIBS PkgConfig::SQLITE3 TIMEOUT 180 LABELS slow)

tonvela_add_test(tst_mainwindow SOURCES home/tst_mainwindow.cpp QML)
tonvela_add_test(tst_early_feed SOURCES home/tst_early_feed.cpp ${TONVELA_BROWSE_TEST_SUPPORT} QML)
tonvela_add_test(tst_accessibility SOURCES home/tst_accessibility.cpp ${TONVELA_BROWSE_TEST_SUPPORT} QML)
# The program driven as a screen reader drives it, over AT-SPI under Xvfb against
# tonvela-server (skipped when the accessibility packages are missing).
if(TARGET tonvela-server)
    # Debian's interpreter, the one python3-pyatspi installs for (another python3 may come first on PATH).
    find_program(TONVELA_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    if(NOT TONVELA_SYSTEM_PYTHON)
        set(TONVELA_SYSTEM_PYTHON python3)
    endif()
    add_test(NAME e2e_atspi_walk
        COMMAND ${TONVELA_ISOLATED} ${TONVELA_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/home/atspi_walk.py
                --program $<TARGET_FILE:tonvela> --server $<TARGET_FILE:tonvela-server>
                --cli $<TARGET_FILE:tonvela-cli>)
    set_tests_properties(e2e_atspi_walk PROPERTIES LABELS "server;slow;e2e" TIMEOUT 300 SKIP_RETURN_CODE 77
        FIXTURES_REQUIRED tonvela_server_data)
    # The server tests name the seeded catalogue after this file is read.
    function(tonvela_atspi_walk_env)
        set_tests_properties(e2e_atspi_walk PROPERTIES ENVIRONMENT "TONVELA_SERVER_DATA=${TONVELA_SERVER_TEST_DATA}")
    endfunction()
    cmake_language(DEFER CALL tonvela_atspi_walk_env)
endif()

tonvela_add_test(tst_catalogue_records SOURCES catalogue/tst_catalogue_records.cpp)
tonvela_add_test(tst_api_client SOURCES catalogue/tst_api_client.cpp catalogue/LoopbackServer.cpp catalogue/LoopbackServer.h)
tonvela_add_test(tst_deployment_settings SOURCES catalogue/tst_deployment_settings.cpp)
tonvela_add_test(tst_backup_entry_removal SOURCES catalogue/tst_backup_entry_removal.cpp catalogue/LoopbackServer.cpp catalogue/LoopbackServer.h)

# A short run of every fuzz target (scripts/fuzz.sh skips, passing, without clang).
add_test(NAME fuzz_brief COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 30)
set_tests_properties(fuzz_brief PROPERTIES LABELS "fuzz;slow" TIMEOUT 900
    ENVIRONMENT "TONVELA_FUZZ_BUILD_DIR=${CMAKE_BINARY_DIR}/fuzz")

# Browsing: the paged lists, the feed, categories and search, and their screens.
set(TONVELA_BROWSE_TEST_SUPPORT catalogue/BrowseFixture.cpp catalogue/BrowseFixture.h
    catalogue/LoopbackServer.cpp catalogue/LoopbackServer.h)
tonvela_add_test(tst_browse_paging SOURCES catalogue/tst_browse_paging.cpp ${TONVELA_BROWSE_TEST_SUPPORT})
tonvela_add_test(tst_browse_feed_search SOURCES catalogue/tst_browse_feed_search.cpp ${TONVELA_BROWSE_TEST_SUPPORT})
# Against the reference service over the catalogue the server tests seed once.
if(TARGET tonvela-server)
    tonvela_add_test(tst_browse_service SOURCES catalogue/tst_browse_service.cpp ${TONVELA_BROWSE_TEST_SUPPORT}
        LIBS tonvela_servertest LABELS server QML)
    set_tests_properties(tst_browse_service PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    # The server tests define their environment after this file is read.
    function(tonvela_browse_service_env)
        set_tests_properties(tst_browse_service PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
    endfunction()
    cmake_language(DEFER CALL tonvela_browse_service_env)
endif()
tonvela_add_test(tst_browse_screens SOURCES catalogue/tst_browse_screens.cpp ${TONVELA_BROWSE_TEST_SUPPORT} QML)
tonvela_add_test(tst_cover_images SOURCES catalogue/tst_cover_images.cpp catalogue/LoopbackServer.cpp catalogue/LoopbackServer.h QML)

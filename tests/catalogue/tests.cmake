# Browsing: the paged lists, the feed, categories and search, and their screens.
set(TONVELA_BROWSE_TEST_SUPPORT catalogue/BrowseJson.cpp catalogue/BrowseJson.h)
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

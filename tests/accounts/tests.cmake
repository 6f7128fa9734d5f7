tonvela_add_test(tst_account_forms SOURCES accounts/tst_account_forms.cpp)
# Against the reference service over the catalogue the server tests seed once.
if(TARGET tonvela-server)
    tonvela_add_test(tst_accounts_service SOURCES accounts/tst_accounts_service.cpp LIBS tonvela_servertest LABELS server)
    tonvela_add_test(tst_google_signin SOURCES accounts/tst_google_signin.cpp LIBS tonvela_servertest LABELS server)
    set_tests_properties(tst_accounts_service tst_google_signin PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    # The server tests define their environment after this file is read.
    function(tonvela_accounts_service_env)
        set_tests_properties(tst_accounts_service tst_google_signin PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
    endfunction()
    cmake_language(DEFER CALL tonvela_accounts_service_env)
endif()
tonvela_add_test(tst_account_screens SOURCES accounts/tst_account_screens.cpp QML)

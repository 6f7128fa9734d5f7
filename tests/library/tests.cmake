tonvela_add_test(tst_database SOURCES library/tst_database.cpp LIBS PkgConfig::SQLITE3)

qt_add_executable(db_burst_child library/db_burst_child.cpp)
target_link_libraries(db_burst_child PRIVATE tonvela_core)
tonvela_add_test(tst_database_crash SOURCES library/tst_database_crash.cpp LABELS slow)
target_compile_definitions(tst_database_crash PRIVATE DB_BURST_CHILD="$<TARGET_FILE:db_burst_child>")
add_dependencies(tst_database_crash db_burst_child)
tonvela_add_test(tst_backup_entry_removal SOURCES library/tst_backup_entry_removal.cpp)
# Bookmarks, playlists and their entries: the tables, the models, backup and restore.
tonvela_add_test(tst_library_tables SOURCES library/tst_library_tables.cpp)
tonvela_add_test(tst_library_models SOURCES library/tst_library_models.cpp)
tonvela_add_test(tst_library_backup SOURCES library/tst_library_backup.cpp)
# Backup and restore against the reference service, over the catalogue the server tests seed once.
if(TARGET tonvela-server)
    tonvela_add_test(tst_backup_service SOURCES library/tst_backup_service.cpp LIBS tonvela_servertest LABELS server)
    set_tests_properties(tst_backup_service PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    # The server tests define their environment after this file is read.
    function(tonvela_backup_service_env)
        set_tests_properties(tst_backup_service PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
    endfunction()
    cmake_language(DEFER CALL tonvela_backup_service_env)
endif()

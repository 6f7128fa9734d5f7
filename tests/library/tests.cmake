tonvela_add_test(tst_database SOURCES library/tst_database.cpp LIBS PkgConfig::SQLITE3)

qt_add_executable(db_burst_child library/db_burst_child.cpp)
target_link_libraries(db_burst_child PRIVATE tonvela_core)
tonvela_add_test(tst_database_crash SOURCES library/tst_database_crash.cpp LABELS slow)
target_compile_definitions(tst_database_crash PRIVATE DB_BURST_CHILD="$<TARGET_FILE:db_burst_child>")
add_dependencies(tst_database_crash db_burst_child)
tonvela_add_test(tst_backup_entry_removal SOURCES library/tst_backup_entry_removal.cpp)
tonvela_add_test(tst_media_menu SOURCES library/tst_media_menu.cpp)

# Downloads: the record and its statements; the downloader against the reference
# service; a run killed half-way through a download.
tonvela_add_test(tst_downloads_records SOURCES library/tst_downloads_records.cpp)
qt_add_executable(download_child library/download_child.cpp)
target_link_libraries(download_child PRIVATE tonvela_core)
tonvela_add_test(tst_downloads_crash SOURCES library/tst_downloads_crash.cpp)
target_compile_definitions(tst_downloads_crash PRIVATE DOWNLOAD_CHILD="$<TARGET_FILE:download_child>")
add_dependencies(tst_downloads_crash download_child)
if(TARGET tonvela-server)
    tonvela_add_test(tst_file_downloader SOURCES library/tst_file_downloader.cpp library/DownloadFixtures.h
        LIBS tonvela_servertest LABELS server TIMEOUT 300)
    set_tests_properties(tst_file_downloader PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    # The server tests define their environment after this file is read.
    function(tonvela_downloader_env)
        set_tests_properties(tst_file_downloader PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
    endfunction()
    cmake_language(DEFER CALL tonvela_downloader_env)
endif()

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

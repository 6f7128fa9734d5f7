tonvela_add_test(tst_database SOURCES library/tst_database.cpp LIBS PkgConfig::SQLITE3)

qt_add_executable(db_burst_child library/db_burst_child.cpp)
target_link_libraries(db_burst_child PRIVATE tonvela_core)
tonvela_add_test(tst_database_crash SOURCES library/tst_database_crash.cpp LABELS slow)
target_compile_definitions(tst_database_crash PRIVATE DB_BURST_CHILD="$<TARGET_FILE:db_burst_child>")
add_dependencies(tst_database_crash db_burst_child)
tonvela_add_test(tst_backup_entry_removal SOURCES library/tst_backup_entry_removal.cpp)
tonvela_add_test(tst_media_menu SOURCES library/tst_media_menu.cpp)

tonvela_add_test(tst_database SOURCES library/tst_database.cpp LIBS PkgConfig::SQLITE3)

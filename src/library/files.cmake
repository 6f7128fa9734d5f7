list(APPEND TONVELA_SOURCES
    library/SQLiteDbProvider.cpp library/SQLiteDbProvider.h
    library/Schema.cpp library/Schema.h
    library/Utility.cpp library/Utility.h
)

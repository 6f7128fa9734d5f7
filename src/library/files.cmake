list(APPEND TONVELA_SOURCES
    library/SQLiteDbProvider.cpp library/SQLiteDbProvider.h
    library/Schema.cpp library/Schema.h
)
list(APPEND TONVELA_SOURCES
    library/Utility.cpp library/Utility.h
)

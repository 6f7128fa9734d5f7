list(APPEND TONVELA_SOURCES
    app/App.cpp app/App.h
)

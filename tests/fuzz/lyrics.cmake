# The timed-text parsers and the model builder (their headers use the QML registration macros).
find_package(Qt6 6.4 REQUIRED COMPONENTS Qml)
tonvela_fuzz_target(lyrics
    SOURCES lyrics/LyricParsers.cpp lyrics/LyricsModelBuilder.cpp lyrics/LyricsModel.cpp
            lyrics/LyricsModel.h lyrics/LyricsModelBuilder.h
    LIBS Qt6::Qml)

list(APPEND TONVELA_SOURCES
    lyrics/LyricsModel.cpp lyrics/LyricsModel.h
    lyrics/LyricParsers.cpp lyrics/LyricParsers.h
    lyrics/LyricsModelBuilder.cpp lyrics/LyricsModelBuilder.h
    lyrics/LyricUi.cpp lyrics/LyricUi.h
    lyrics/LyricsGeometry.cpp lyrics/LyricsGeometry.h
    lyrics/LyricDrawInfo.cpp lyrics/LyricDrawInfo.h
    lyrics/LyricsClock.cpp lyrics/LyricsClock.h
    lyrics/LyricsReader.cpp lyrics/LyricsReader.h
)
list(APPEND TONVELA_QML_FILES
    lyrics/LyricsMarker.qml
)

list(APPEND TONVELA_SOURCES
    lyrics/ChordTranspose.cpp lyrics/ChordTranspose.h
    lyrics/LyricDrawInfo.cpp lyrics/LyricDrawInfo.h
    lyrics/LyricParsers.cpp lyrics/LyricParsers.h
    lyrics/LyricsClock.cpp lyrics/LyricsClock.h
    lyrics/LyricsGeometry.cpp lyrics/LyricsGeometry.h
    lyrics/LyricsModel.cpp lyrics/LyricsModel.h
    lyrics/LyricsModelBuilder.cpp lyrics/LyricsModelBuilder.h
    lyrics/LyricsReader.cpp lyrics/LyricsReader.h
    lyrics/LyricsUi.cpp lyrics/LyricsUi.h
    lyrics/UINetease.cpp lyrics/UINetease.h
)
list(APPEND TONVELA_QML_FILES
    lyrics/LyricsMarker.qml
)

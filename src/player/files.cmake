list(APPEND TONVELA_SOURCES
    player/AudioOutput.h
    player/AudioPlayerKeys.cpp
    player/AudioPlayerModel.cpp player/AudioPlayerModel.h
    player/CoverColor.cpp player/CoverColor.h
    player/MediaOpening.cpp player/MediaOpening.h
    player/MediaPlayerModel.cpp player/MediaPlayerModel.h
    player/PitchKeys.cpp player/PitchKeys.h
    player/QtAudioOutput.cpp player/QtAudioOutput.h
    player/ShareFile.cpp player/ShareFile.h
)
list(APPEND TONVELA_QML_FILES
    player/AudioActionBar.qml
    player/BuildPlayerBody.qml
    player/ColorPickerDialog.qml
    player/GlyphButton.qml
    player/KeyChipRow.qml
    player/LyricsPanel.qml
    player/LyricsSettingsDialog.qml
    player/MiniPlayer.qml
    player/PlayPage.qml
    player/PlayPauseButton.qml
    player/Player.qml
    player/ShareSheet.qml
    player/SongListCarousel.qml
)

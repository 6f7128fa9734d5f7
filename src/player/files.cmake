# Audio engine, keys, counters and the player screens.
list(APPEND TONVELA_SOURCES
    player/AudioOutput.h
    player/QtAudioOutput.cpp player/QtAudioOutput.h
    player/CoverColor.cpp player/CoverColor.h
    player/PitchKeys.cpp player/PitchKeys.h
    player/AudioPlayerModel.cpp player/AudioPlayerKeys.cpp player/AudioPlayerModel.h
    player/MediaPlayerModel.cpp player/MediaPlayerModel.h
    player/ShareFile.cpp player/ShareFile.h
)
list(APPEND TONVELA_QML_FILES
    player/MarqueeWidget.qml
    player/GlyphButton.qml
    player/PlayPauseButton.qml
    player/Player.qml
    player/KeyChipRow.qml
    player/LyricsPanel.qml
    player/SongListCarousel.qml
    player/ColorPickerDialog.qml
    player/LyricsSettingsDialog.qml
    player/AudioActionBar.qml
    player/BuildPlayerBody.qml
    player/PlayPage.qml
    player/MiniPlayer.qml
    player/ShareSheet.qml
)

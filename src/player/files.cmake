list(APPEND TONVELA_SOURCES
    player/AudioOutput.h
    player/AudioOutputs.cpp player/AudioOutputs.h
    player/AudioPlayerKeys.cpp
    player/AudioPlayerModel.cpp player/AudioPlayerModel.h
    player/CoverColor.cpp player/CoverColor.h
    player/MediaOpening.cpp player/MediaOpening.h
    player/MediaPlayerModel.cpp player/MediaPlayerModel.h
    player/PitchKeys.cpp player/PitchKeys.h
    player/PlaybackClock.h
    player/Rehearsal.cpp player/Rehearsal.h
    player/ShareFile.cpp player/ShareFile.h
)
# Over GStreamer and Qt Multimedia: in the media module (src/CMakeLists.txt).
list(APPEND TONVELA_MEDIA_SOURCES
    player/ClickTrack.cpp player/ClickTrack.h
    player/GstAudioOutput.cpp player/GstAudioOutput.h
    player/QtAudioOutput.cpp player/QtAudioOutput.h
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
    player/RehearsalBar.qml
    player/ShareSheet.qml
    player/ShortcutsSheet.qml
    player/SongListCarousel.qml
)

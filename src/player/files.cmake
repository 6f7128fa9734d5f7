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

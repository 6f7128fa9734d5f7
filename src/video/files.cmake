list(APPEND TONVELA_SOURCES
    video/LiveTVPlayerState.cpp video/LiveTVPlayerState.h
    video/RelatedLists.cpp video/RelatedLists.h
    video/VideoOutput.h
    video/VideoOutputs.cpp video/VideoOutputs.h
    video/VideoPlayerState.cpp video/VideoPlayerState.h
    video/VideoRoutes.cpp video/VideoRoutes.h
    video/VideoScreenState.cpp video/VideoScreenState.h
    video/YoutubeEmbed.cpp video/YoutubeEmbed.h
)
# Over Qt Multimedia: in the media module (src/CMakeLists.txt).
list(APPEND TONVELA_MEDIA_SOURCES
    video/QtVideoOutput.cpp video/QtVideoOutput.h
)
list(APPEND TONVELA_QML_FILES
    video/LiveTVPlayer.qml
    video/LiveTvStrip.qml
    video/VideoActionBar.qml
    video/VideoArea.qml
    video/VideoControls.qml
    video/VideoItemTile.qml
    video/VideoPlayer.qml
    video/BannerSlot.qml
    video/YoutubePlayer.qml
)

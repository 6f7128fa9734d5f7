list(APPEND TONVELA_SOURCES
    video/LiveTVPlayerState.cpp video/LiveTVPlayerState.h
    video/QtVideoOutput.cpp video/QtVideoOutput.h
    video/RelatedLists.cpp video/RelatedLists.h
    video/VideoOutput.h
    video/VideoPlayerState.cpp video/VideoPlayerState.h
    video/VideoRoutes.cpp video/VideoRoutes.h
    video/VideoScreenState.cpp video/VideoScreenState.h
    video/YoutubeEmbed.cpp video/YoutubeEmbed.h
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

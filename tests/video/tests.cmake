# The video screens over scripted outputs: related swap, the kinds of video
# area, the description panel, controls, keys and what screen readers get.
tonvela_add_test(tst_video_screens SOURCES video/tst_video_screens.cpp video/FakeVideoOutput.h
    catalogue/BrowseJson.cpp QML)
# Screenshots of the video screens for the docs (run by hand under Xvfb against tonvela-server).
qt_add_executable(tonvela-video-shots video/video_shots.cpp)
target_link_libraries(tonvela-video-shots PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)

# The video screens over scripted outputs: related swap, the kinds of video
# area, the description panel, controls, keys and what screen readers get.
tonvela_add_test(tst_video_screens SOURCES video/tst_video_screens.cpp video/FakeVideoOutput.h QML)

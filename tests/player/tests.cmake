# The audio engine over a scripted output.
tonvela_add_test(tst_audio_player_model SOURCES player/tst_audio_player_model.cpp player/FakeAudioOutput.h)
# Counters, likes, views, auto-play and the share text.
tonvela_add_test(tst_media_player_model SOURCES player/tst_media_player_model.cpp)

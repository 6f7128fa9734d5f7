# Chord sheets moved to another key.
tonvela_add_test(tst_chord_transpose SOURCES lyrics/tst_chord_transpose.cpp)
tonvela_add_test(tst_lyrics_model SOURCES lyrics/tst_lyrics_model.cpp)
tonvela_add_test(tst_lyrics_geometry SOURCES lyrics/tst_lyrics_geometry.cpp)
tonvela_add_test(tst_lyrics_reader SOURCES lyrics/tst_lyrics_reader.cpp QML)
# The command-line view of the model.
add_test(NAME tst_lyrics_cli
    COMMAND ${TONVELA_ISOLATED} $<TARGET_FILE:tonvela-cli> lyrics
            ${CMAKE_CURRENT_SOURCE_DIR}/lyrics/data/chords.lrc ${CMAKE_CURRENT_SOURCE_DIR}/lyrics/data/lyrics.lrc
            --at -100 --at 5000 --at 9500 --at 60000)
set_tests_properties(tst_lyrics_cli PROPERTIES TIMEOUT 30 PASS_REGULAR_EXPRESSION
    "^0\t0\t5000\tC\tum\n1\t5000\t9000\tG\t\n2\t9000\t14000\tAm\\\\tF\t\nat\t-100\t0\nat\t5000\t1\nat\t9500\t2\nat\t60000\t2\n$")

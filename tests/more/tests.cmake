tonvela_add_test(tst_more_screen SOURCES more/tst_more_screen.cpp)

tonvela_add_test(tst_timutil_theme SOURCES shell/tst_timutil_theme.cpp)
tonvela_add_test(tst_appstate SOURCES shell/tst_appstate.cpp)
tonvela_add_test(tst_mainwindow SOURCES shell/tst_mainwindow.cpp QML)

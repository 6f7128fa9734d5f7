tonvela_add_test(tst_mainwindow SOURCES home/tst_mainwindow.cpp QML)

tonvela_add_test(tst_mainwindow SOURCES home/tst_mainwindow.cpp QML)
tonvela_add_test(tst_accessibility SOURCES home/tst_accessibility.cpp ${TONVELA_BROWSE_TEST_SUPPORT} QML)

# Comments, replies and reports: the models over a scripted server.
tonvela_add_test(tst_comments_model SOURCES comments/tst_comments_model.cpp comments/CommentJson.h)
# The screens in the program's window: against the reference service over the
# catalogue the server tests seed once, and against a scripted faulty server.
if(TARGET tonvela-server)
    tonvela_add_test(tst_comments_screens SOURCES comments/tst_comments_screens.cpp
        LIBS tonvela_servertest LABELS server QML)
    set_tests_properties(tst_comments_screens PROPERTIES FIXTURES_REQUIRED tonvela_server_data)
    # The server tests define their environment after this file is read.
    function(tonvela_comments_screens_env)
        set_tests_properties(tst_comments_screens PROPERTIES ENVIRONMENT "${tonvela_server_test_env}")
    endfunction()
    cmake_language(DEFER CALL tonvela_comments_screens_env)
endif()
# Screenshots of the comment screens for the docs (run by hand under Xvfb against tonvela-server).
qt_add_executable(tonvela-comment-shots comments/comment_shots.cpp)
target_link_libraries(tonvela-comment-shots PRIVATE tonvela_testsupport tonvela_coreplugin Qt6::Test)

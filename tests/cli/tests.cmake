tonvela_add_test(tst_cli SOURCES cli/tst_cli.cpp catalogue/LoopbackServer.cpp catalogue/LoopbackServer.h)
target_compile_definitions(tst_cli PRIVATE TONVELA_CLI="$<TARGET_FILE:tonvela-cli>")
add_dependencies(tst_cli tonvela-cli)

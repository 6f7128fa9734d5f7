tonvela_add_test(tst_cli SOURCES cli/tst_cli.cpp)
target_compile_definitions(tst_cli PRIVATE TONVELA_CLI="$<TARGET_FILE:tonvela-cli>")
add_dependencies(tst_cli tonvela-cli)

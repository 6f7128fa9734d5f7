tonvela_add_test(tst_catalogue_records SOURCES api/tst_catalogue_records.cpp)
tonvela_add_test(tst_api_client SOURCES api/tst_api_client.cpp)
tonvela_add_test(tst_key_variants SOURCES api/tst_key_variants.cpp)
tonvela_add_test(tst_api_transport SOURCES api/tst_api_transport.cpp)
tonvela_add_test(tst_cover_images SOURCES api/tst_cover_images.cpp QML)

# A short run of every fuzz target (scripts/fuzz.sh skips, passing, without clang).
add_test(NAME fuzz_brief COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh 30)
set_tests_properties(fuzz_brief PROPERTIES LABELS "fuzz;slow" TIMEOUT 900
    ENVIRONMENT "TONVELA_FUZZ_BUILD_DIR=${CMAKE_BINARY_DIR}/fuzz")

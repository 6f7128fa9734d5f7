# Decoding of server answers: charsets of the Content-Type, strict UTF-8, JSON objects.
tonvela_fuzz_target(answer_decoding
    SOURCES api/ApiWire.cpp api/ApiError.cpp api/ApiEndpoints.cpp)

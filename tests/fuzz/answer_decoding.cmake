# Decoding of server answers: charsets of the Content-Type, strict UTF-8, JSON objects.
# The endpoint rows name their answers' mappings, so the records come along.
find_package(Qt6 6.4 REQUIRED COMPONENTS Qml)
tonvela_fuzz_target(answer_decoding
    SOURCES api/ApiWire.cpp api/ApiError.cpp api/ApiEndpoints.cpp
            api/ApiAnswers.cpp api/Media.cpp api/Media.h api/Categories.cpp api/Categories.h
            api/LiveStreams.cpp api/LiveStreams.h api/JsonFields.cpp
    LIBS Qt6::Qml)

# The catalogue records' mappings from server JSON, and the quick list reader
# checked against them (the headers use the QML registration macros).
find_package(Qt6 6.4 REQUIRED COMPONENTS Qml)
tonvela_fuzz_target(media_mapping
    SOURCES api/Media.cpp api/Media.h api/Categories.cpp api/Categories.h
            api/LiveStreams.cpp api/LiveStreams.h api/JsonFields.cpp
            api/MediaListReader.cpp api/ApiAnswers.cpp api/ApiWire.cpp
            api/ApiError.cpp api/ApiEndpoints.cpp
    LIBS Qt6::Qml)

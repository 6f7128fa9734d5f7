# The catalogue records' mappings from server JSON, and the quick list reader
# checked against them (the headers use the QML registration macros).
find_package(Qt6 6.4 REQUIRED COMPONENTS Qml)
tonvela_fuzz_target(media_mapping
    SOURCES catalogue/Media.cpp catalogue/Media.h catalogue/Categories.cpp catalogue/Categories.h
            catalogue/LiveStreams.cpp catalogue/LiveStreams.h catalogue/JsonFields.cpp
            catalogue/MediaListReader.cpp catalogue/ApiAnswers.cpp catalogue/ApiWire.cpp
            catalogue/ApiError.cpp catalogue/ApiEndpoints.cpp
    LIBS Qt6::Qml)

list(APPEND TONVELA_SOURCES
    api/ApiAnswers.cpp api/ApiAnswers.h
    api/ApiClient.cpp api/ApiClient.h
    api/ApiEndpoints.cpp api/ApiEndpoints.h
    api/ApiError.cpp api/ApiError.h
    api/ApiWire.cpp api/ApiWire.h
    api/Categories.cpp api/Categories.h
    api/CoverImageProvider.cpp api/CoverImageProvider.h
    api/HttpApiClient.cpp api/HttpApiClient.h
    api/ImageCache.cpp api/ImageCache.h
    api/JsonFields.cpp api/JsonFields.h
    api/JsonList.h
    api/KeyVariants.h
    api/LiveStreams.cpp api/LiveStreams.h
    api/Media.cpp api/Media.h
    api/MediaListReader.cpp api/MediaListReader.h
    api/MediaRoles.cpp api/MediaRoles.h
)

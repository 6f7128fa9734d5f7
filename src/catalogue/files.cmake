list(APPEND TONVELA_SOURCES
    catalogue/HomePageItemState.cpp catalogue/HomePageItemState.h
)
list(APPEND TONVELA_QML_FILES
    catalogue/HomePage.qml
    catalogue/CurvedNavigationBar.qml
    catalogue/TabPlaceholder.qml
)
# Records and the server protocol.
list(APPEND TONVELA_SOURCES
    catalogue/ApiAnswers.cpp catalogue/ApiAnswers.h
    catalogue/ApiClient.cpp catalogue/ApiClient.h
    catalogue/ApiEndpoints.cpp catalogue/ApiEndpoints.h
    catalogue/ApiError.cpp catalogue/ApiError.h
    catalogue/ApiWire.cpp catalogue/ApiWire.h
    catalogue/Categories.cpp catalogue/Categories.h
    catalogue/HttpApiClient.cpp catalogue/HttpApiClient.h
    catalogue/JsonFields.cpp catalogue/JsonFields.h catalogue/JsonList.h
    catalogue/LiveStreams.cpp catalogue/LiveStreams.h
    catalogue/Media.cpp catalogue/Media.h
)

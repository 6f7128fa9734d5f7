list(APPEND TONVELA_SOURCES
    catalogue/HomePageItemState.cpp catalogue/HomePageItemState.h
)
list(APPEND TONVELA_QML_FILES
    catalogue/HomePage.qml
    catalogue/CurvedNavigationBar.qml
    catalogue/TabPlaceholder.qml
)

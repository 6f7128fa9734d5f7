list(APPEND TONVELA_SOURCES
    more/AboutAppRouteState.cpp more/AboutAppRouteState.h
)
list(APPEND TONVELA_QML_FILES
    more/MoreScreen.qml
    more/MoreEntry.qml
)

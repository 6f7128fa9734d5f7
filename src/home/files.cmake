list(APPEND TONVELA_SOURCES
    home/CurvedBarBackground.cpp home/CurvedBarBackground.h
    home/DashboardModel.cpp home/DashboardModel.h
    home/FavouritesStrip.cpp home/FavouritesStrip.h
    home/HomeFeedPrefetch.cpp home/HomeFeedPrefetch.h
    home/HomePageItemState.cpp home/HomePageItemState.h
)
list(APPEND TONVELA_QML_FILES
    home/CurvedNavigationBar.qml
    home/DashboardScreen.qml
    home/HomePage.qml
    home/TabPlaceholder.qml
)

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
    catalogue/MediaListReader.cpp catalogue/MediaListReader.h
)
# Browsing: home feed, listings, categories, search and their building blocks.
list(APPEND TONVELA_SOURCES
    catalogue/AudioScreensModel.cpp catalogue/AudioScreensModel.h
    catalogue/CategoriesModel.cpp catalogue/CategoriesModel.h
    catalogue/CategoryListModel.cpp catalogue/CategoryListModel.h
    catalogue/CategoryMediaScreensModel.cpp catalogue/CategoryMediaScreensModel.h
    catalogue/DashboardModel.cpp catalogue/DashboardModel.h
    catalogue/ImageCache.cpp catalogue/ImageCache.h
    catalogue/MediaListModel.cpp catalogue/MediaListModel.h
    catalogue/MediaOpening.cpp catalogue/MediaOpening.h
    catalogue/MediaScreensModel.cpp catalogue/MediaScreensModel.h
    catalogue/PagedMediaModel.cpp catalogue/PagedMediaModel.h
    catalogue/RefreshController.cpp catalogue/RefreshController.h
    catalogue/SearchModel.cpp catalogue/SearchModel.h
)
list(APPEND TONVELA_QML_FILES
    catalogue/AudioScreen.qml
    catalogue/CachedImage.qml
    catalogue/CardTitleMarquee.qml
    catalogue/CatalogueAppBar.qml
    catalogue/CategoriesMediaScreen.qml
    catalogue/CategoriesScreen.qml
    catalogue/CategoryListView.qml
    catalogue/CategoryTile.qml
    catalogue/DashboardScreen.qml
    catalogue/EmptyListScreen.qml
    catalogue/ItemTile.qml
    catalogue/ListingScreen.qml
    catalogue/LiveTvItemTile.qml
    catalogue/LoadMoreFooter.qml
    catalogue/MediaListView.qml
    catalogue/MediaScreen.qml
    catalogue/NoitemScreen.qml
    catalogue/RefreshHeader.qml
    catalogue/RefreshableListView.qml
    catalogue/SearchScreen.qml
    catalogue/ShimmerList.qml
    catalogue/SubCategoriesNavHeader.qml
)

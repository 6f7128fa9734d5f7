list(APPEND TONVELA_SOURCES
    catalogue/AudioScreensModel.cpp catalogue/AudioScreensModel.h
    catalogue/CategoriesModel.cpp catalogue/CategoriesModel.h
    catalogue/CategoriesScreenRouteState.cpp catalogue/CategoriesScreenRouteState.h
    catalogue/CategoryListModel.cpp catalogue/CategoryListModel.h
    catalogue/CategoryMediaScreensModel.cpp catalogue/CategoryMediaScreensModel.h
    catalogue/MediaListModel.cpp catalogue/MediaListModel.h
    catalogue/MediaScreensModel.cpp catalogue/MediaScreensModel.h
    catalogue/PagedMediaModel.cpp catalogue/PagedMediaModel.h
    catalogue/RefreshController.cpp catalogue/RefreshController.h
    catalogue/SearchModel.cpp catalogue/SearchModel.h
    catalogue/StripCards.cpp catalogue/StripCards.h
)
list(APPEND TONVELA_QML_FILES
    catalogue/AudioScreen.qml
    catalogue/CatalogueAppBar.qml
    catalogue/CategoriesMediaScreen.qml
    catalogue/CategoriesScreen.qml
    catalogue/CategoryListView.qml
    catalogue/CategoryTile.qml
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

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// One category ("/categoriesmedia"): its picture, its sub-categories and its
// items, page by page.
RoutePage {
    title: "Categoria"
    id: page
    objectName: "CategoriesMediaScreen"

    readonly property var category: routeArguments ? routeArguments.item : undefined
    readonly property var categoryId: category ? category.id : 0

    header: CatalogueAppBar {
        title: (page.category ? page.category.name : "") + " Categoria"
    }

    CategoryMediaScreensModel {
        id: mediaModel
    }

    // The first page right after the screen is first shown.
    Timer {
        interval: 0
        running: true
        onTriggered: mediaModel.loadItems(page.categoryId)
    }
    // Keys (Esc closes the screen) reach the stack through the page in front.
    StackView.onActivated: forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CachedImage {
            objectName: "categoryThumbnail"
            Layout.fillWidth: true
            Layout.preferredHeight: 180
            source: page.category ? page.category.thumbnail : ""
        }

        SubCategoriesNavHeader {
            Layout.fillWidth: true
            Layout.preferredHeight: 55
            visible: mediaModel.subCategories.count > 0
            screenModel: mediaModel
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            NoitemScreen {
                anchors.fill: parent
                visible: mediaModel.showOffline
                onRetry: mediaModel.loadItems(page.categoryId)
            }

            RefreshableListView {
                id: list
                objectName: "categoryMediaList"
                anchors.fill: parent
                visible: !mediaModel.showOffline
                controller: mediaModel.refreshController
                model: mediaModel.items
                onRefreshRequested: mediaModel.loadItems(page.categoryId)
                onLoadMoreRequested: mediaModel.loadMoreItems()
                delegate: ItemTile {
                    width: ListView.view.width
                    listModel: ListView.view.model
                }
            }
        }
    }
}

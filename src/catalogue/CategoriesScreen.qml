import QtQuick
import QtQuick.Controls
import Tonvela

// The "Categorias" tab: every category as a grid whose columns and cell
// shape follow the window's width.
Item {
    id: screen
    objectName: "CategoriesScreen"

    CategoriesModel {
        id: categoriesModel
    }

    function onRetryClick() {
        categoriesModel.loadItems()
    }

    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property int columns: CategoriesScreenRouteState.getItemCount(windowWidth)
    readonly property real ratio: CategoriesScreenRouteState.getItemchildAspectRatio(windowWidth)
    // Gaps between the columns and between the rows (the cells below carry them).
    readonly property real columnSpacing: 10
    readonly property real rowSpacing: 8

    Spinner {
        objectName: "categoriesSpinner"
        anchors.centerIn: parent
        visible: categoriesModel.isLoading
    }

    NoitemScreen {
        anchors.fill: parent
        visible: !categoriesModel.isLoading && categoriesModel.hasError
        onRetry: screen.onRetryClick()
    }

    GridView {
        id: grid
        objectName: "categoriesGrid"
        anchors.fill: parent
        anchors.leftMargin: 12
        // Each cell carries the column gap at its right; the last one hides it.
        anchors.rightMargin: 12 - screen.columnSpacing
        visible: !categoriesModel.isLoading && !categoriesModel.hasError
        clip: true
        readonly property real tileWidth: (width - screen.columnSpacing * screen.columns) / screen.columns
        cellWidth: tileWidth + screen.columnSpacing
        cellHeight: tileWidth / screen.ratio + screen.rowSpacing
        model: categoriesModel.categories
        ScrollBar.vertical: ScrollBar {}
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Keys.onReturnPressed: if (currentIndex >= 0) categoriesModel.categories.openItem(currentIndex)
        Keys.onEnterPressed: if (currentIndex >= 0) categoriesModel.categories.openItem(currentIndex)
        Keys.onLeftPressed: moveCurrentIndexLeft()
        Keys.onRightPressed: moveCurrentIndexRight()
        Keys.onUpPressed: moveCurrentIndexUp()
        Keys.onDownPressed: moveCurrentIndexDown()
        onActiveFocusChanged: if (activeFocus && count > 0 && currentIndex < 0) currentIndex = 0

        header: Text {
            objectName: "categoriesHeader"
            Accessible.role: Accessible.Heading
            Accessible.name: text
            topPadding: 12
            bottomPadding: 10
            text: "Categorias"
            font.pixelSize: 18
            font.bold: true
            color: AppStateNotifier.themeData.text
        }

        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property string thumbnail
            required property var mediaCount
            width: (GridView.view as GridView)?.cellWidth ?? 0
            height: (GridView.view as GridView)?.cellHeight ?? 0
            CategoryTile {
                // The cell carries the gaps at its right and foot.
                width: cell.width - 10
                height: cell.height - 8
                listModel: cell.GridView.view.model
                index: cell.index
                name: cell.name
                thumbnail: cell.thumbnail
                mediaCount: cell.mediaCount
                FocusRing { shown: cell.activeFocus }
            }
        }
    }
}

import QtQuick
import Tonvela

// A paged listing tab: a header row above the items, pull-down to reload,
// pull-up for the next page; the offline message when the first page failed
// with nothing to show.
Item {
    id: screen
    // An AudioScreensModel or a MediaScreensModel.
    required property var listing
    property string headerText

    // The first page right after the screen is first shown.
    Timer {
        interval: 0
        running: true
        onTriggered: screen.listing.loadItems()
    }

    NoitemScreen {
        anchors.fill: parent
        visible: screen.listing.showOffline
        onRetry: screen.listing.loadItems()
    }

    RefreshableListView {
        id: list
        objectName: "listingList"
        anchors.fill: parent
        visible: !screen.listing.showOffline
        controller: screen.listing.refreshController
        model: screen.listing.items
        onRefreshRequested: screen.listing.loadItems()
        onLoadMoreRequested: screen.listing.loadMoreItems()

        header: Text {
            objectName: "listingHeader"
            leftPadding: 12
            topPadding: 12
            bottomPadding: 8
            font.pixelSize: 18
            font.bold: true
            color: AppStateNotifier.themeData.text
        }

        delegate: ItemTile {
            width: ListView.view.width
            listModel: ListView.view.model
        }
    }

    // The header row is made by the list: it gets its text and width here.
    Binding {
        target: list.headerItem
        property: "text"
        value: screen.headerText
    }
    Binding {
        target: list.headerItem
        property: "width"
        value: list.width
    }
}

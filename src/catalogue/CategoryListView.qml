pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tonvela

// The "Categorias" strip of the home feed. A tap opens the category.
Column {
    id: strip
    // A CategoryListModel.
    required property var listModel
    // How far beyond the shown cards the strip makes more, in pixels: none at a start,
    // so the feed's first frame makes only the cards it shows.
    property int cardBuffer: 320

    spacing: 6

    Text {
        Accessible.role: Accessible.Heading
        Accessible.name: text
        x: 12
        text: "Categorias"
        font.pixelSize: 18
        font.bold: true
        color: AppStateNotifier.themeData.text
    }

    ListView {
        id: cards
        objectName: "categoryCards"
        width: strip.width
        height: 250
        orientation: ListView.Horizontal
        spacing: StripCards.spacing
        leftMargin: StripCards.margin
        rightMargin: StripCards.margin
        clip: true
        cacheBuffer: strip.cardBuffer
        model: strip.listModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        // One Tab stop; the arrows move between the cards, Enter opens one.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Keys.onReturnPressed: strip.listModel.openItem(currentIndex)
        Keys.onEnterPressed: strip.listModel.openItem(currentIndex)
        Keys.onSpacePressed: strip.listModel.openItem(currentIndex)
        Keys.onLeftPressed: decrementCurrentIndex()
        Keys.onRightPressed: incrementCurrentIndex()
        onActiveFocusChanged: if (activeFocus && count > 0) { currentIndex = Math.max(currentIndex, 0); positionViewAtIndex(currentIndex, ListView.Contain) }
        onCurrentIndexChanged: if (activeFocus) positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: Item {
            id: card
            required property int index
            required property string name
            required property string thumbnail
            required property var mediaCount
            width: StripCards.categoryPicture
            height: 236
            Accessible.role: Accessible.Button
            Accessible.name: name
            Accessible.onPressAction: strip.listModel.openItem(card.index)

            TapHandler {
                onTapped: strip.listModel.openItem(card.index)
            }
            FocusRing { shown: card.activeFocus; radius: 16 }

            // A soft shadow under the card.
            Rectangle {
                x: 1
                y: 3
                width: parent.width
                height: parent.height
                radius: 16
                color: Qt.rgba(0, 0, 0, 0.10)
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: AppStateNotifier.themeData.card
            }
            CachedImage {
                id: thumb
                readAtOnce: true
                width: StripCards.categoryPicture
                height: StripCards.categoryPicture
                radius: StripCards.pictureRadius
                source: card.thumbnail
            }
            MarqueeWidget {
                id: nameText
                horizontalAlignment: Text.AlignHCenter
                restMs: 3000
                scrollOutMs: 800
                scrollOutEasing: Easing.InOutQuad
                scrollBackEasing: Easing.InOutQuad
                anchors.top: thumb.bottom
                anchors.topMargin: 6
                x: 8
                width: parent.width - 16
                text: card.name
                font.pixelSize: 12
                font.bold: true
                color: AppStateNotifier.themeData.text
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.top: nameText.bottom
                anchors.topMargin: 4
                x: 8
                width: parent.width - 16
                horizontalAlignment: Text.AlignHCenter
                text: card.mediaCount + " Playbacks"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                font.bold: true
                color: "#78909c"
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tonvela

// A titled horizontal strip of catalogue cards. A tap plays an audio item
// over the strip's audio items, or opens a video with the strip's videos.
Column {
    id: strip
    // A MediaListModel.
    required property var listModel
    property string title
    property string subtitle
    // False leaves the cards' pictures unasked for (the home feed's strips below the fold).
    property bool loadPictures: true
    // False makes no cards yet (a strip below the home feed's fold at a start); the strip keeps its height.
    property bool loadCards: true
    // How far beyond the shown cards the strip makes more, in pixels: none at a start,
    // so the feed's first frame makes only the cards it shows.
    property int cardBuffer: 320

    spacing: 2

    Text {
        Accessible.role: Accessible.Heading
        Accessible.name: text
        objectName: "stripTitle"
        x: 12
        width: strip.width - 24
        text: strip.title
        font.pixelSize: 13
        font.bold: true
        elide: Text.ElideRight
        maximumLineCount: 1
        color: AppStateNotifier.themeData.text
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        x: 12
        width: strip.width - 24
        visible: strip.subtitle.length > 0
        text: strip.subtitle
        font.pixelSize: 12
        elide: Text.ElideRight
        maximumLineCount: 1
        color: "#9e9e9e"
    }

    Item {
        width: strip.width
        height: 60
        visible: strip.listModel.count === 0
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "emptyStripText"
            anchors.centerIn: parent
            text: "Nenhum item para exibir"
            color: AppStateNotifier.themeData.text
        }
    }

    ListView {
        id: cards
        objectName: "stripCards"
        width: strip.width
        height: 270
        visible: strip.listModel.count > 0
        orientation: ListView.Horizontal
        spacing: StripCards.spacing
        leftMargin: StripCards.margin
        rightMargin: StripCards.margin
        clip: true
        cacheBuffer: strip.cardBuffer
        model: strip.loadCards ? strip.listModel : null
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        // One Tab stop (and the current card's menu); the arrows move between the cards, Enter opens one.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Keys.onReturnPressed: strip.listModel.openItem(currentIndex)
        Keys.onEnterPressed: strip.listModel.openItem(currentIndex)
        Keys.onSpacePressed: strip.listModel.openItem(currentIndex)
        Keys.onLeftPressed: decrementCurrentIndex()
        Keys.onRightPressed: incrementCurrentIndex()
        function showCurrent() {
            if (activeFocus && count > 0) {
                currentIndex = Math.max(currentIndex, 0)
                positionViewAtIndex(currentIndex, ListView.Contain)
            }
        }
        onActiveFocusChanged: showCurrent()
        // The cards may come after the focus (a strip made late).
        onCountChanged: showCurrent()
        onCurrentIndexChanged: if (activeFocus) positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: Item {
            id: card
            required property int index
            required property string title
            required property string category
            required property string coverPhoto
            width: StripCards.mediaPicture
            height: cards.height
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.onPressAction: strip.listModel.openItem(card.index)

            TapHandler {
                onTapped: strip.listModel.openItem(card.index)
            }
            Keys.onPressed: event => FocusKeys.backtabOut(event, cards)
            // The view hands its focus to the current card; not shown while the card's menu button has it.
            FocusRing { shown: card.activeFocus }

            CachedImage {
                id: cover
                readAtOnce: true
                width: StripCards.mediaPicture
                height: StripCards.mediaPicture
                y: 6
                radius: StripCards.pictureRadius
                source: strip.loadPictures ? card.coverPhoto : ""
            }
            MarqueeWidget {
                id: cardTitle
                horizontalAlignment: Text.AlignHCenter
                restMs: 3000
                scrollOutMs: 800
                scrollOutEasing: Easing.InOutQuad
                scrollBackEasing: Easing.InOutQuad
                anchors.top: cover.bottom
                anchors.topMargin: 6
                width: parent.width
                text: card.title
                font.pixelSize: 13
                font.bold: true
                color: AppStateNotifier.themeData.text
            }
            Item {
                anchors.top: cardTitle.bottom
                anchors.topMargin: 2
                width: parent.width
                height: Math.max(categoryText.implicitHeight, menuSlot.height)
                Text {
                    id: categoryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.left: parent.left
                    anchors.right: menuSlot.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.category
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    font.bold: true
                    color: "#78909c"
                }
                MediaPopupMenu {
                    id: menuSlot
                    objectName: "mediaMenuSlot"
                    // Only the current card's button is a Tab stop: Tab goes from the
                    // card to its menu and on to the next strip, the arrows pick the card.
                    focusPolicy: card.ListView.isCurrentItem ? Qt.StrongFocus : Qt.ClickFocus
                    // Shift+Tab goes back to the card, which the list would skip.
                    KeyNavigation.backtab: card
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    item: strip.listModel.get(card.index)
                }
            }
        }
    }
}

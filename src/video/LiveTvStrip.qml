pragma ComponentBehavior: Bound
import QtQuick
import Tonvela

// The live channels in a horizontal strip; a tile opens the live player with
// the strip's channels as its list. Hidden when there are none.
Column {
    id: strip
    // LiveStreams records.
    property var streams: []
    // False leaves the tiles' pictures unasked for (below the home feed's fold).
    property bool loadPictures: true
    // False makes no cards yet (a strip below the home feed's fold at a start); the strip keeps its height.
    property bool loadCards: true
    // How far beyond the shown cards the strip makes more, in pixels: none at a start,
    // so the feed's first frame makes only the cards it shows.
    property int cardBuffer: 320
    visible: streams.length > 0
    spacing: 6

    Text {
        Accessible.role: Accessible.Heading
        Accessible.name: text
        leftPadding: 12
        text: "Ao Vivo"
        font.pixelSize: 18
        font.bold: true
        color: AppStateNotifier.themeData.text
    }
    ListView {
        id: list
        width: strip.width
        height: 120
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: 12
        rightMargin: 12
        clip: true
        cacheBuffer: strip.cardBuffer
        model: strip.loadCards ? strip.streams : null
        // One Tab stop; the arrows move between the channels, Enter opens one.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        function openCurrent() {
            if (currentIndex >= 0 && currentIndex < strip.streams.length)
                VideoRoutes.openLive(strip.streams, strip.streams[currentIndex])
        }
        Keys.onReturnPressed: openCurrent()
        Keys.onEnterPressed: openCurrent()
        Keys.onSpacePressed: openCurrent()
        function focusFirst() {
            if (activeFocus && count > 0 && currentIndex < 0)
                currentIndex = 0
        }
        onActiveFocusChanged: focusFirst()
        // The tiles may come after the focus (a strip made late).
        onCountChanged: focusFirst()
        delegate: LiveTvItemTile {
            required property var modelData
            objectName: "liveTile"
            width: 200
            stream: modelData
            loadPicture: strip.loadPictures
            onTapped: function(stream) { VideoRoutes.openLive(strip.streams, stream) }
            // The list hands its focus to the current channel.
            FocusRing {}
        }
    }
}

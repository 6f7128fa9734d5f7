pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tonvela

// The home feed's "Minhas Playlists": a card per playlist with its picture
// and title; a tap opens the playlist.
Column {
    id: strip
    objectName: "PlaylistsListView"
    // `playlists` records; at most `limit` of them are shown.
    property var playlists: []
    property int limit: 10
    // False leaves the cards' pictures unasked for (below the home feed's fold).
    property bool loadPictures: true
    // False makes no cards yet (a strip below the home feed's fold at a start); the strip keeps its height.
    property bool loadCards: true
    // How far beyond the shown cards the strip makes more, in pixels: none at a start,
    // so the feed's first frame makes only the cards it shows.
    property int cardBuffer: 320
    readonly property var shown: {
        const out = []
        for (let i = 0; i < Math.min(strip.limit, strip.playlists.length); ++i)
            out.push(strip.playlists[i])
        return out
    }

    spacing: 6

    Text {
        objectName: "stripTitle"
        x: 12
        width: strip.width - 24
        text: "Minhas Playlists"
        font.family: "arial"
        font.pixelSize: 18
        font.bold: true
        color: TextStyles.headline.color
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        width: strip.width
        height: 60
        visible: strip.playlists.length === 0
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
        objectName: "playlistCards"
        width: strip.width
        height: 230
        visible: strip.playlists.length > 0
        orientation: ListView.Horizontal
        spacing: 12
        leftMargin: 12
        rightMargin: 12
        clip: true
        cacheBuffer: strip.cardBuffer
        model: strip.loadCards ? strip.shown : null
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: AbstractButton {
            id: card
            required property var modelData
            width: 180
            height: cards.height
            Accessible.name: modelData.title
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: Navigator.push("/playlistsmedia", card.modelData)

            PlaylistSummary {
                id: summary
                playlistId: card.modelData.id
            }

            contentItem: Column {
                spacing: 6
                PlaylistThumbnail {
                    width: 180
                    height: 180
                    radius: 12
                    glyphSize: 50
                    ground: "#e0e0e0"
                    source: summary.thumbnail
                    loadPicture: strip.loadPictures
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: 180
                    text: card.modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.bold: true
                    font.pixelSize: 15
                    color: AppStateNotifier.themeData.text
                }
            }
            background: Rectangle {
                color: "transparent"
                border.width: card.visualFocus ? 2 : 0
                border.color: MyColors.primary
                radius: 12
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The play queue, in order; the item being played sits in a highlighted panel.
// Tapping a row starts it and points the page's counters at it.
ListView {
    id: list
    property MediaPlayerModel counters

    clip: true
    spacing: 4
    model: AudioPlayerModel.playlist
    currentIndex: AudioPlayerModel.currentMediaPosition
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    Accessible.name: "Fila"

    delegate: ItemDelegate {
        id: row
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: parent.visualFocus }
        required property var modelData
        required property int index
        readonly property bool playing: AudioPlayerModel.currentMediaId === modelData.id // qmllint disable type
        objectName: "queueRow" + index
        width: ListView.view.width
        height: 66
        focusPolicy: Qt.TabFocus
        Accessible.name: modelData.title
        onClicked: {
            AudioPlayerModel.startItem(row.modelData)
            if (list.counters)
                list.counters.setMediaLikesCommentsCount(row.modelData)
        }
        background: Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            radius: 20
            color: row.playing ? Qt.rgba(MyColors.primary.r, MyColors.primary.g, MyColors.primary.b, 90 / 255)
                               : (row.hovered ? "#1affffff" : "transparent")
        }
        contentItem: RowLayout {
            spacing: 12
            Item {
                Layout.leftMargin: 10
                implicitWidth: 50
                implicitHeight: 50
                CachedImage {
                    anchors.fill: parent
                    radius: 12
                    source: row.modelData.coverPhoto
                    visible: row.modelData.coverPhoto !== ""
                }
                Icon {
                    anchors.centerIn: parent
                    visible: row.modelData.coverPhoto === ""
                    glyph: Icons.audiotrack
                    color: "white"
                    size: 30
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: row.modelData.title
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: row.modelData.category
                    color: "white"
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
            // The row being played downloads in the key being played.
            MediaPopupMenu {
                Layout.rightMargin: 6
                item: row.modelData
                address: row.playing ? AudioPlayerModel.currentStreamLink : row.modelData.streamUrl
                lyrics: row.playing ? AudioPlayerModel.currentLyrics : row.modelData.lyrics
                chord: row.playing ? AudioPlayerModel.currentChord : row.modelData.chord
                glyphColor: "white"
            }
        }
    }
}

import QtQuick
import Tonvela

// A live channel: its cover with the title on a dark bar at the foot.
Item {
    id: tile
    // A LiveStreams record.
    required property var stream
    signal tapped(var stream)
    // False leaves the cover unasked for.
    property bool loadPicture: true

    implicitHeight: 120
    height: 120
    Accessible.role: Accessible.Button
    Accessible.name: stream ? stream.title : ""
    Accessible.onPressAction: tile.tapped(tile.stream)

    CachedImage {
        anchors.fill: parent
        source: tile.stream && tile.loadPicture ? tile.stream.coverPhoto : ""
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 40
        color: Qt.rgba(0, 0, 0, 0.5)
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            verticalAlignment: Text.AlignVCenter
            text: tile.stream ? tile.stream.title : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.bold: true
            color: "white"
        }
    }
    TapHandler {
        onTapped: tile.tapped(tile.stream)
    }
}

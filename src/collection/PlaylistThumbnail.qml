import QtQuick
import Tonvela

// A playlist's picture: the cover of its oldest entry, or a music note in a
// colour drawn at random each time it is built.
Item {
    id: thumb
    property string source
    property real glyphSize: 24
    property color ground: "transparent"
    property real radius: 0
    // False leaves the picture unasked for; the note stays hidden meanwhile.
    property bool loadPicture: true

    readonly property var primaries: ["#F44336", "#E91E63", "#9C27B0", "#673AB7", "#3F51B5", "#2196F3",
        "#03A9F4", "#00BCD4", "#009688", "#4CAF50", "#8BC34A", "#CDDC39", "#FFEB3B", "#FFC107", "#FF9800",
        "#FF5722", "#795548", "#607D8B"]
    readonly property color noteColor: primaries[Math.floor(Math.random() * primaries.length)]

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: thumb.radius
        color: thumb.ground
        visible: thumb.source.length === 0
        Icon {
            objectName: "playlistNote"
            anchors.centerIn: parent
            glyph: Icons.musicNote
            size: thumb.glyphSize
            color: thumb.noteColor
        }
    }
    CachedImage {
        anchors.fill: parent
        visible: thumb.source.length > 0
        radius: thumb.radius
        source: thumb.loadPicture ? thumb.source : ""
    }
}

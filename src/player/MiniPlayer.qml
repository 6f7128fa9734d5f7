import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The bar under the main window's pages while an item is loaded, in the
// cover's colour. A tap outside its buttons opens the player page.
Item {
    id: mini
    objectName: "MiniPlayer"
    // Set by the window holding it: keys act only while that window's page is in front.
    property bool keysEnabled: true

    implicitHeight: AudioPlayerModel.hasCurrentMedia ? 65 : 0
    visible: AudioPlayerModel.hasCurrentMedia
    Accessible.role: Accessible.Pane
    Accessible.name: "Mini player"

    readonly property bool keysActive: keysEnabled && visible
    Shortcut {
        sequence: "Space"
        enabled: mini.keysActive && !FocusKeys.takesSpace(mini.Window.activeFocusItem)
        onActivated: AudioPlayerModel.onPressed()
    }
    Shortcut {
        sequence: "Left"
        enabled: mini.keysActive && !FocusKeys.takesArrows(mini.Window.activeFocusItem)
        onActivated: AudioPlayerModel.seekBy(-5)
    }
    Shortcut {
        sequence: "Right"
        enabled: mini.keysActive && !FocusKeys.takesArrows(mini.Window.activeFocusItem)
        onActivated: AudioPlayerModel.seekBy(5)
    }
    Shortcut { sequence: "PgUp"; enabled: mini.keysActive; onActivated: AudioPlayerModel.skipPreviousItem() }
    Shortcut { sequence: "PgDown"; enabled: mini.keysActive; onActivated: AudioPlayerModel.skipNextItem() }

    Rectangle {
        anchors.fill: parent
        color: AudioPlayerModel.dominantColor
        Behavior on color { ColorAnimation { duration: 250 } }
        // Keeps white text readable on a light cover colour.
        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: AudioPlayerModel.dominantColor.hslLightness > 0.6 ? 0.35 : 0
        }
    }

    MouseArea {
        objectName: "openPlayer"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: Navigator.push("/playerpage")
        Accessible.role: Accessible.Button
        Accessible.name: "Abrir player"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 10

        Item {
            implicitWidth: 50
            implicitHeight: 50
            readonly property string cover: AudioPlayerModel.hasCurrentMedia ? AudioPlayerModel.currentMedia.coverPhoto : ""
            // Through the program's cover cache, as every list does.
            CachedImage {
                anchors.fill: parent
                source: parent.cover
                visible: parent.cover !== ""
            }
            Icon {
                objectName: "audiotrackGlyph"
                anchors.centerIn: parent
                visible: parent.cover === ""
                glyph: Icons.audiotrack
                size: 34
                color: "white"
            }
        }
        MarqueeWidget {
            objectName: "miniTitle"
            startInset: 50
            draggable: true
            Layout.fillWidth: true
            text: AudioPlayerModel.hasCurrentMedia ? AudioPlayerModel.currentMedia.title : ""
            font.pixelSize: 15
            color: "white"
        }
        GlyphButton {
            objectName: "miniPrevious"
            glyph: Icons.skipPrevious
            glyphSize: 30
            name: "Anterior"
            onClicked: AudioPlayerModel.skipPreviousItem()
        }
        PlayPauseButton {
            objectName: "miniPlayPause"
            diameter: 50
            glyphSize: 34
            circleColor: "#40000000"
        }
        GlyphButton {
            objectName: "miniNext"
            glyph: Icons.skipNext
            glyphSize: 30
            name: "Próxima"
            onClicked: AudioPlayerModel.skipNextItem()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

ApplicationWindow {
    id: root
    required property string chordText
    required property string lyricText
    required property double startAt
    required property bool playing

    property double position: startAt
    property real fontSize: 18
    property int alignment: 1
    property color lyricsColor: "#F44336"
    property color chordsColor: "#FFEB3B"

    width: 480
    height: 800
    visible: true
    title: "Tonvela lyrics preview"
    color: "#303030"
    Material.theme: Material.Dark

    // The audio clock stand-in: the position moves on while playing.
    Timer {
        interval: 100
        repeat: true
        running: root.playing
        property double last: 0
        onTriggered: {
            const now = Date.now();
            if (last > 0)
                root.position += now - last;
            last = now;
        }
        onRunningChanged: last = 0
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Qt.rgba(0, 0, 0, 0.87)

            LyricsReader {
                id: reader
                anchors.fill: parent
                model: LyricsModels.build(root.chordText, root.lyricText)
                lyricUi: LyricsUi.fromSettings(root.fontSize, root.lyricsColor, root.chordsColor, root.alignment)
                position: root.position
                markerDelegate: Component {
                    LyricsMarker {}
                }
            }
        }

        Pane {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                ToolButton {
                    text: root.playing ? "Pausar" : "Tocar"
                    onClicked: root.playing = !root.playing
                }
                Label {
                    text: TimUtil.timeFormatter(root.position) + "  linha " + reader.currentLine
                    Layout.fillWidth: true
                }
                ToolButton {
                    text: "A-"
                    onClicked: root.fontSize = Math.max(10, root.fontSize - 1)
                }
                ToolButton {
                    text: "A+"
                    onClicked: root.fontSize = Math.min(40, root.fontSize + 1)
                }
                ToolButton {
                    text: ["Esq", "Centro", "Dir"][root.alignment]
                    onClicked: root.alignment = (root.alignment + 1) % 3
                }
            }
        }
    }
}

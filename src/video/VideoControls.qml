import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The controls over a video: play/pause, the seek bar, the time and full screen.
Rectangle {
    id: controls
    property VideoController output
    property bool fullScreen: false
    signal fullScreenToggled()

    implicitHeight: 44
    color: Qt.rgba(0, 0, 0, 0.55)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 4

        GlyphButton {
            objectName: "playPauseButton"
            focusPolicy: Qt.StrongFocus
            glyph: controls.output && controls.output.playing ? Icons.pause : Icons.play
            name: controls.output && controls.output.playing ? "Pausar" : "Reproduzir"
            enabled: controls.output !== null && controls.output.errorText.length === 0
            onClicked: controls.output.togglePlay()
        }
        Slider {
            id: seekBar
            objectName: "seekBar"
            Layout.fillWidth: true
            from: 0
            to: controls.output ? Math.max(controls.output.duration, 1) : 1
            // A live source has no length: nothing to seek along.
            opacity: controls.output !== null && controls.output.duration > 0 ? 1 : 0
            enabled: controls.output !== null && controls.output.seekable && controls.output.duration > 0
            Accessible.name: "Posição do vídeo"
            // Follows the video except while the user drags it.
            Binding on value {
                when: !seekBar.pressed
                value: controls.output ? controls.output.position : 0
            }
            onMoved: if (controls.output) controls.output.seekTo(value)
        }
        Text {
            objectName: "timeText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: !controls.output ? ""
                  : TimUtil.stringForSeconds(Math.floor(controls.output.position / 1000))
                    + (controls.output.duration > 0 ? " / " + TimUtil.stringForSeconds(Math.floor(controls.output.duration / 1000)) : "")
            color: "white"
            font.pixelSize: 13
        }
        GlyphButton {
            objectName: "fullScreenButton"
            focusPolicy: Qt.StrongFocus
            glyph: controls.fullScreen ? "\ue5d1" : "\ue5d0"
            name: controls.fullScreen ? "Sair da tela cheia" : "Tela cheia"
            onClicked: controls.fullScreenToggled()
        }
    }
}

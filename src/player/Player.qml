import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// Transport controls: previous / play-pause / next, then the time row with the
// seek bar (hidden while the queue shows).
Item {
    id: player
    // The page's counters, pointed at the item a skip starts.
    property MediaPlayerModel counters
    signal settingsRequested()

    implicitHeight: 105

    // The slider's place: position over the whole seconds of the duration, kept to 0..1.
    function fraction(v: real, duration: real): real {
        const f = v / Math.floor(duration)
        if (isNaN(f))
            return 0
        if (!isFinite(f))
            return 1
        return Math.max(0, Math.min(1, f))
    }

    function skip(next: bool) {
        const item = next ? AudioPlayerModel.skipNextItem() : AudioPlayerModel.skipPreviousItem()
        if (item && player.counters)
            player.counters.setMediaLikesCommentsCount(item)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 24
            GlyphButton {
                objectName: "previousButton"
                glyph: Icons.fastRewind
                glyphSize: 22
                name: "Anterior"
                onClicked: player.skip(false)
            }
            PlayPauseButton {
                objectName: "playPauseButton"
                diameter: 60
            }
            GlyphButton {
                objectName: "nextButton"
                glyph: Icons.fastForward
                glyphSize: 22
                name: "Próxima"
                onClicked: player.skip(true)
            }
        }

        RowLayout {
            objectName: "timeRow"
            visible: !AudioPlayerModel.showList
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 8
            spacing: 8

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "positionLabel"
                text: TimUtil.stringForSeconds(AudioPlayerModel.positionSeconds)
                color: "white"
                font.pixelSize: 15
            }
            Slider {
                id: seekBar
                objectName: "seekBar"
                Layout.fillWidth: true
                focusPolicy: Qt.TabFocus
                from: 0
                to: 1
                value: player.fraction(AudioPlayerModel.positionSeconds, AudioPlayerModel.durationSeconds)
                Material.accent: "#E91E63"
                Accessible.name: "Posição"
                // Seeks at once, continuously while dragged.
                onMoved: AudioPlayerModel.seekTo(value * AudioPlayerModel.durationSeconds)

                // The A-B loop over the groove: the section, and its two ends.
                Item {
                    id: loopMarks
                    objectName: "loopMarks"
                    readonly property Rehearsal tools: AudioPlayerModel.rehearsal
                    readonly property real span: seekBar.availableWidth
                    function xOf(ms: real): real {
                        return seekBar.leftPadding + loopMarks.span * player.fraction(ms / 1000, AudioPlayerModel.durationSeconds)
                    }
                    anchors.fill: parent
                    visible: tools.loopA >= 0
                    Accessible.ignored: true
                    Rectangle {
                        visible: loopMarks.tools.looping
                        x: loopMarks.xOf(loopMarks.tools.loopA)
                        width: Math.max(2, loopMarks.xOf(loopMarks.tools.loopB) - x)
                        y: parent.height / 2 - 3
                        height: 6
                        color: "#80FFEB3B"
                    }
                    component LoopEnd: Text {
                        y: -4
                        color: "#FFEB3B"
                        font.pixelSize: 10
                        font.bold: true
                    }
                    LoopEnd {
                        text: "A"
                        visible: loopMarks.tools.loopA >= 0
                        x: loopMarks.xOf(loopMarks.tools.loopA) - width / 2
                    }
                    LoopEnd {
                        text: "B"
                        visible: loopMarks.tools.loopB >= 0
                        x: loopMarks.xOf(loopMarks.tools.loopB) - width / 2
                    }
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "durationLabel"
                text: TimUtil.stringForSeconds(AudioPlayerModel.durationSeconds)
                color: "white"
                font.pixelSize: 15
            }
            Item { implicitWidth: 15 - parent.spacing }
            GlyphButton {
                objectName: "settingsButton"
                glyph: Icons.settings
                name: "Ajustes da letra"
                onClicked: player.settingsRequested()
            }
        }
    }
}

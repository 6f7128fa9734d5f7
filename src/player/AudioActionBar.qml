import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The audio player's action bar: queue, lyric and chord colours, auto-play and
// repeat, the download button and the item actions menu.
Item {
    id: bar
    property MediaPlayerModel counters
    // Shown only for catalogue items; given `item`, `streamUrl`, `lyrics`, `chord`.
    property Component downloadDelegate: downloadButton
    readonly property bool dialogOpen: picker.opened

    implicitHeight: 50

    component Swatch: AbstractButton {
        id: swatch
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: parent.visualFocus }
        property color fill
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.text: text
        ToolTip.delay: 600
        implicitWidth: 40
        implicitHeight: 20
        background: Rectangle {
            radius: 10
            color: swatch.fill
            border.color: "white"
            border.width: 2
        }
    }

    RowLayout {
        anchors.centerIn: parent
        height: parent.height
        spacing: 40

        Loader {
            active: bar.downloadDelegate !== null && AudioPlayerModel.hasCurrentMedia
                    && AudioPlayerModel.currentMedia.http
            visible: active
            sourceComponent: bar.downloadDelegate
        }
        GlyphButton {
            objectName: "queueButton"
            glyph: Icons.playlistPlay
            name: AudioPlayerModel.showList ? "Mostrar letra" : "Mostrar fila"
            onClicked: AudioPlayerModel.setShowList(!AudioPlayerModel.showList)
        }
        Swatch {
            objectName: "lyricsColourSwatch"
            text: "Cor da letra"
            fill: AudioPlayerModel.lyricsColor
            onClicked: {
                picker.target = "lyrics"
                picker.wheel = true
                picker.startColor = AudioPlayerModel.lyricsColor
                picker.open()
            }
        }
        Swatch {
            objectName: "chordsColourSwatch"
            text: "Cor dos acordes"
            fill: AudioPlayerModel.chordsColor
            onClicked: {
                picker.target = "chords"
                picker.wheel = false
                picker.startColor = AudioPlayerModel.chordsColor
                picker.open()
            }
        }
        AbstractButton {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            objectName: "autoplayToggle"
            focusPolicy: Qt.TabFocus
            checkable: false
            Accessible.role: Accessible.CheckBox
            Accessible.name: "Autoplay"
            Accessible.checkable: true
            Accessible.checked: bar.counters ? bar.counters.autoPlay : true
            onClicked: if (bar.counters) bar.counters.setMediaAutoPlay(!bar.counters.autoPlay)
            contentItem: RowLayout {
                spacing: 2
                Icon {
                    glyph: bar.counters && !bar.counters.autoPlay ? Icons.checkBoxBlank : Icons.checkBox
                    color: bar.counters && !bar.counters.autoPlay ? "white" : "#F44336"
                    size: 22
                }
                Text { text: "Autoplay"; color: "white"; font.pixelSize: 10 }
            }
        }
        GlyphButton {
            objectName: "repeatButton"
            glyph: AudioPlayerModel.isRepeatMode ? Icons.repeatOne : Icons.repeat
            name: AudioPlayerModel.isRepeatMode ? "Repetir esta faixa: ligado" : "Repetir esta faixa: desligado"
            onClicked: AudioPlayerModel.changeRepeat()
        }
        // The item's comment thread; the count is what that screen hands back.
        AbstractButton {
            objectName: "commentsButton"
            visible: bar.counters !== null && AudioPlayerModel.hasCurrentMedia
                     && AudioPlayerModel.currentMedia.http
            focusPolicy: Qt.TabFocus
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            Accessible.role: Accessible.Button
            Accessible.name: "Comentários"
            Accessible.description: bar.counters ? String(bar.counters.totalComments) : ""
            ToolTip.visible: hovered
            ToolTip.text: "Comentários"
            ToolTip.delay: 600
            onClicked: bar.counters.openComments()
            contentItem: RowLayout {
                spacing: 4
                Icon { glyph: Icons.comment; color: "white"; size: 24 }
                Text {
                    objectName: "commentsCount"
                    visible: bar.counters !== null && bar.counters.totalComments !== 0
                    text: bar.counters ? bar.counters.totalComments : ""
                    color: "white"
                    font.bold: true
                    font.pixelSize: 16
                    Accessible.ignored: true
                }
            }
        }
        MediaPopupMenu {
            visible: AudioPlayerModel.hasCurrentMedia
            item: AudioPlayerModel.currentMedia
            address: AudioPlayerModel.currentStreamLink
            lyrics: AudioPlayerModel.currentLyrics
            chord: AudioPlayerModel.currentChord
            glyphColor: "white"
        }
    }

    Component {
        id: downloadButton
        GlyphButton {
            objectName: "downloadButton"
            glyph: Icons.cloudDownload
            name: "Download"
            onClicked: AudioPlayerModel.downloadCurrentMedia()
        }
    }

    ColorPickerDialog {
        id: picker
        objectName: "colourPicker"
        property string target
        // The colour goes back to the model even when unchanged, as the picker returns it.
        onPicked: value => {
            if (target === "lyrics")
                AudioPlayerModel.pickLyricsColor(value)
            else
                AudioPlayerModel.pickChordsColor(value)
        }
    }
}

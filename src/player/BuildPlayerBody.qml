import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The player page's body on black: header with the scrolling title, the lyrics
// (or the queue), the transport controls, the key chips and the action bar.
Rectangle {
    id: body
    color: "black"
    property MediaPlayerModel counters
    property alias lyricsPanel: lyricsPanel
    property alias settingsDialog: settingsDialog
    property alias transport: transport
    property alias shortcutsSheet: shortcutsSheet
    // A dialog of the page is open: the page's keys belong to it.
    readonly property bool dialogOpen: settingsDialog.opened || actionBar.dialogOpen || shortcutsSheet.opened
    signal backRequested()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            spacing: 4
            GlyphButton {
                objectName: "backButton"
                glyph: Icons.arrowBack
                name: "Voltar"
                onClicked: body.backRequested()
            }
            MarqueeWidget {
                objectName: "titleMarquee"
                startInset: 50
                draggable: true
                Layout.fillWidth: true
                Layout.rightMargin: 12
                text: AudioPlayerModel.hasCurrentMedia ? AudioPlayerModel.currentMedia.title : ""
                font.pixelSize: 18
                color: "white"
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            LyricsPanel {
                id: lyricsPanel
                anchors.fill: parent
                visible: !AudioPlayerModel.showList
            }
            Loader {
                id: queueLoader
                anchors.fill: parent
                active: AudioPlayerModel.showList
                source: "SongListCarousel.qml"
                onLoaded: {
                    queueLoader.item.objectName = "songList"
                    queueLoader.item.counters = Qt.binding(() => body.counters)
                }
            }
        }

        Player {
            id: transport
            objectName: "transport"
            Layout.fillWidth: true
            Layout.preferredHeight: 105
            counters: body.counters
            onSettingsRequested: settingsDialog.open()
        }

        KeyChipRow {
            objectName: "chipRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            visible: AudioPlayerModel.pitchChips.length > 0
        }

        RehearsalBar {
            objectName: "rehearsalBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            visible: AudioPlayerModel.hasCurrentMedia
        }

        AudioActionBar {
            id: actionBar
            objectName: "actionBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Layout.bottomMargin: 6
            counters: body.counters
        }
    }

    LyricsSettingsDialog {
        id: settingsDialog
        objectName: "lyricsSettings"
    }

    ShortcutsSheet {
        id: shortcutsSheet
        objectName: "shortcutsSheet"
    }
}

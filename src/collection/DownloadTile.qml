import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// One entry of the downloads list: cover, category and duration, title, kind
// with its cloud and menu buttons; while it downloads, its progress with
// pause or resume and a red bin. A failed attempt says so in red and offers
// resume to try again.
FocusScope {
    id: tile
    objectName: "DownloadTile"
    required property int index
    required property var entry
    required property string title
    required property string category
    required property string coverPhoto
    required property var duration
    required property string mediaType
    required property bool http
    required property bool finished
    required property bool paused
    required property bool queued
    required property var progress
    required property string error
    // False hides the row (the filter does not match its title).
    property bool shown: true
    // The item the menu acts on (finished entries only).
    property var menuItem
    readonly property bool canResume: paused || error.length > 0
    signal activated()

    implicitHeight: shown ? 150 : 0
    visible: shown
    activeFocusOnTab: shown

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: tile.activated()
    Keys.onReturnPressed: tile.activated()
    Keys.onEnterPressed: tile.activated()
    Keys.onSpacePressed: tile.activated()

    TapHandler {
        onTapped: {
            tile.forceActiveFocus()
            tile.activated()
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: tile.activeFocus
        color: "transparent"
        border.color: AppStateNotifier.themeData.divider
        border.width: 2
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        anchors.topMargin: 10
        anchors.bottomMargin: 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Rectangle {
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
                Layout.alignment: Qt.AlignTop
                radius: 8
                color: AppStateNotifier.themeData.card
                CachedImage {
                    anchors.fill: parent
                    radius: 8
                    source: tile.coverPhoto
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "tileCategory"
                        Layout.fillWidth: true
                        text: tile.category
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: TextStyles.caption.font
                        color: TextStyles.caption.color
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "tileDuration"
                        text: TimUtil.timeFormatter(tile.duration)
                        font: TextStyles.caption.font
                        color: TextStyles.caption.color
                    }
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "tileTitle"
                    Layout.fillWidth: true
                    text: tile.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    font.family: TextStyles.subhead.font.family
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: TextStyles.subhead.color
                }
                RowLayout {
                    // The same height with or without its buttons, so every tile lines up.
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    spacing: 0
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "tileType"
                        Layout.fillWidth: true
                        text: tile.mediaType.length ? tile.mediaType.charAt(0).toUpperCase() + tile.mediaType.slice(1) : ""
                        textFormat: Text.PlainText
                        font: TextStyles.caption.font
                        color: TextStyles.caption.color
                    }
                    ToolButton {
                        Accessible.onPressAction: clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        FocusRing { shown: parent.visualFocus }
                        objectName: "cloudButton"
                        visible: tile.http
                        Accessible.name: "Download"
                        ToolTip.visible: hovered
                        ToolTip.text: "Download"
                        contentItem: Icon { glyph: Icons.cloudDownload; size: 22; color: "grey" }
                        onClicked: DownloadsModel.initDownloads2(tile.entry)
                    }
                    MediaPopupMenu {
                        objectName: "downloadMenu"
                        visible: tile.finished
                        item: tile.menuItem
                        address: tile.entry.streamUrl
                        lyrics: tile.entry.lyrics
                        chord: tile.entry.chord
                        downloadsFlag: true
                    }
                }
            }
        }

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "tileError"
            Layout.fillWidth: true
            visible: tile.error.length > 0
            text: tile.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#E53935"
            font.pixelSize: 13
        }

        RowLayout {
            objectName: "progressRow"
            Layout.fillWidth: true
            visible: !tile.finished
            spacing: 4
            ProgressBar {
                objectName: "downloadProgress"
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                indeterminate: tile.queued
                from: 0
                to: 100
                value: Number(tile.progress)
                Accessible.name: "Progresso do download"
            }
            ToolButton {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                objectName: "pauseResumeButton"
                Accessible.name: tile.canResume ? "Continuar" : "Pausar"
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { glyph: tile.canResume ? Icons.play : Icons.pause; size: 24 }
                onClicked: tile.canResume ? DownloadsModel.resumeDownload(tile.entry) : DownloadsModel.pauseDownload(tile.entry)
            }
            ToolButton {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                objectName: "deleteButton"
                Accessible.name: "Excluir"
                ToolTip.visible: hovered
                ToolTip.text: "Excluir"
                contentItem: Icon { glyph: Icons.deleteBin; size: 24; color: "#E53935" }
                onClicked: DownloadsModel.deleteItem(tile.entry)
            }
        }

        Item { Layout.fillHeight: true }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: tile.shown
        color: AppStateNotifier.themeData.divider
    }
}

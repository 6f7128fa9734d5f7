pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// The "Minhas Playlists" tab: the playlists with their covers and counts, a
// menu per playlist, and the backup bar at the foot.
Item {
    id: screen
    objectName: "PlaylistsScreen"
    property string title: "Minhas Playlists"

    PlaylistsScreenState {
        id: screenState
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "emptyText"
                anchors.centerIn: parent
                visible: PlaylistsModel.count === 0
                text: "Nenhum item para exibir"
                color: AppStateNotifier.themeData.text
            }

            // The heading, the list's first row.
            Column {
                id: heading
                width: parent.width
                visible: PlaylistsModel.count > 0
                Text {
                    objectName: "playlistsHeading"
                    x: 16
                    width: parent.width - 32
                    height: 52
                    verticalAlignment: Text.AlignVCenter
                    text: screen.title
                    font.family: TextStyles.headline.font.family
                    font.pixelSize: 18
                    font.bold: true
                    color: TextStyles.headline.color
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: AppStateNotifier.themeData.divider
                }
            }

            ListView {
                id: list
                objectName: "playlistsList"
                anchors.top: heading.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: PlaylistsModel.count > 0
                clip: true
                // One Tab stop (and the current row's menu); the arrows move between
                // the playlists, Enter opens one.
                activeFocusOnTab: true
                keyNavigationEnabled: true
                onActiveFocusChanged: if (activeFocus && count > 0 && currentIndex < 0) currentIndex = 0
                model: PlaylistsModel.playlists
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: row
                    objectName: "playlistRow"
                    required property var modelData
                    required property int index
                    width: list.width
                    height: 64
                    Accessible.name: modelData.title
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Keys.onPressed: event => FocusKeys.backtabOut(event, list)
                    // The list hands its focus to the current row.
                    FocusRing { shown: row.activeFocus }
                    onClicked: screenState.openPlaylist(row.modelData)

                    PlaylistSummary {
                        id: summary
                        playlistId: row.modelData.id
                    }

                    // Beside the (empty) content item: ids inside a deferred contentItem are not allowed.
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: row.leftPadding
                        anchors.rightMargin: row.rightPadding
                        spacing: 14
                        PlaylistThumbnail {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            source: summary.thumbnail
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "playlistTitle"
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.bold: true
                                font.pixelSize: 15
                                color: AppStateNotifier.themeData.text
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "playlistCount"
                                text: summary.countText
                                font.bold: true
                                font.pixelSize: 13
                                color: TextStyles.caption.color
                            }
                        }
                        ToolButton {
                            id: menuButton
                            Accessible.onPressAction: clicked()
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            FocusRing { shown: parent.visualFocus }
                            objectName: "playlistMenuButton"
                            focusPolicy: row.ListView.isCurrentItem ? Qt.StrongFocus : Qt.ClickFocus
                            KeyNavigation.backtab: row
                            Accessible.name: "Mais opções"
                            ToolTip.visible: hovered
                            ToolTip.text: "Mais opções"
                            contentItem: Icon { glyph: Icons.moreVert; size: 22; color: "grey" }
                            onClicked: rowMenu.open()

                            Menu {
                                id: rowMenu
                                objectName: "playlistMenu"
                                y: menuButton.height
                                MenuItem {
                                    objectName: "clearPlaylistEntry"
                                    text: "Tirar todos os Itens"
                                    onTriggered: clearDialog.ask(row.modelData.id)
                                }
                                MenuItem {
                                    objectName: "deletePlaylistEntry"
                                    text: "Deletar Playlist"
                                    onTriggered: deleteDialog.ask(row.modelData.id)
                                }
                            }
                        }
                    }

                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: AppStateNotifier.themeData.divider
                    }
                }
            }
        }

        // The backup bar, always shown.
        RowLayout {
            objectName: "backupBar"
            Layout.fillWidth: true
            // The buttons fill the bar, not the screen.
            Layout.fillHeight: false
            Layout.preferredHeight: 40
            spacing: 0
            Repeater {
                model: [
                    { label: "Fazer Backup", ground: "#d32f2f", restore: false },
                    { label: "Restaurar Backup", ground: "black", restore: true }
                ]
                delegate: Button {
                    id: barButton
                    required property var modelData
                    objectName: modelData.restore ? "restoreButton" : "backupButton"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    enabled: !screenState.busy
                    text: modelData.label
                    font.capitalization: Font.MixedCase
                    font.bold: true
                    background: Rectangle {
                        color: barButton.modelData.ground
                        opacity: barButton.down ? 0.8 : 1
                        border.width: barButton.visualFocus ? 2 : 0
                        border.color: "white"
                    }
                    contentItem: Text {
                        text: barButton.text
                        font: barButton.font
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: modelData.restore ? screenState.restoreRequested() : screenState.backupRequested()
                }
            }
        }
    }

    Dialog {
        id: clearDialog
        objectName: "clearPlaylistDialog"
        property var playlistId: 0
        function ask(id) {
            playlistId = id
            open()
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, screen.width - 48)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: "Tirar todos os Itens"
        contentItem: Label {
            text: "Você esta prestes a excluir todos os itens dessa playlist, deseja continuar?"
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                objectName: "clearCancel"
                text: "Cancelar"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: clearDialog.close()
            }
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                objectName: "clearOk"
                text: "Ok"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: {
                    screenState.clearPlaylist(clearDialog.playlistId)
                    clearDialog.close()
                }
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "deletePlaylistDialog"
        property var playlistId: 0
        function ask(id) {
            playlistId = id
            open()
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(520, screen.width - 48)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        header: Label {
            text: "Você está prestes a excluir esta playlist. Você deseja excluí-la somente deste dispositivo ou também do backup existente? Esta ação não poderá ser desfeita."
            wrapMode: Text.Wrap
            padding: 24
            bottomPadding: 8
            font.bold: true
            font.pixelSize: 17
        }
        contentItem: Label {
            text: "Você esta prestes a excluir todos os itens dessa playlist, deseja continuar?"
            wrapMode: Text.Wrap
        }
        footer: Item {
            implicitHeight: deleteButtons.implicitHeight + 16
            RowLayout {
                id: deleteButtons
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Button {
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: parent.visualFocus }
                    Accessible.name: text
                    objectName: "deleteCancel"
                    text: "Cancelar"
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: deleteDialog.close()
                }
                Button {
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: parent.visualFocus }
                    Accessible.name: text
                    objectName: "deleteDeviceOnly"
                    text: "Somente dispositivo"
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: {
                        screenState.deletePlaylist(deleteDialog.playlistId, false)
                        deleteDialog.close()
                    }
                }
                Button {
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: parent.visualFocus }
                    Accessible.name: text
                    objectName: "deleteDeviceAndBackup"
                    text: "Dispositivo e Backup"
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: {
                        screenState.deletePlaylist(deleteDialog.playlistId, true)
                        deleteDialog.close()
                    }
                }
            }
        }
    }
}

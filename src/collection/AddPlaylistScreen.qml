pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// "/addplaylists": adds the item to a playlist, or takes it out of one, and
// makes new playlists.
RoutePage {
    title: "Adicionar à playlist"
    id: page
    objectName: "AddPlaylistScreen"

    // Opened with the item, or with arguments whose `item` is the item.
    readonly property var media: routeArguments && routeArguments.item !== undefined ? routeArguments.item : routeArguments

    header: CatalogueAppBar {
        title: "Add a playlist"
    }

    AddPlaylistScreenState {
        id: screenState
        media: page.media
    }

    StackView.onActivated: newPlaylistRow.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ItemDelegate {
            id: newPlaylistRow
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            Accessible.name: text
            objectName: "newPlaylistRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 70
            text: "Nova playlist"
            onClicked: newDialog.open()
            contentItem: RowLayout {
                spacing: 14
                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    color: MyColors.primary
                    Icon {
                        anchors.centerIn: parent
                        glyph: Icons.playlistAdd
                        color: "white"
                    }
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: newPlaylistRow.text
                    font.bold: true
                    font.pixelSize: 15
                    color: AppStateNotifier.themeData.text
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppStateNotifier.themeData.divider
        }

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
            ListView {
                id: list
                objectName: "addPlaylistList"
                anchors.fill: parent
                visible: PlaylistsModel.count > 0
                clip: true
                keyNavigationEnabled: true
                model: PlaylistsModel.playlists
                ScrollBar.vertical: ScrollBar {}
                delegate: Items {
                    width: list.width
                    media: page.media
                    screenState: screenState
                }
            }
        }
    }

    Dialog {
        id: newDialog
        objectName: "newPlaylistDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, page.width - 48)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: "Nova playlist"
        focus: true
        onOpened: {
            titleField.text = ""
            titleField.forceActiveFocus()
        }
        function submit() {
            // An empty title is refused: the dialog stays.
            if (screenState.createPlaylist(titleField.text))
                newDialog.close()
        }
        TextField {
            id: titleField
            objectName: "newPlaylistField"
            width: parent.width
            Accessible.name: "Nome da playlist"
            placeholderText: "Nome da playlist"
            onAccepted: newDialog.submit()
        }
        footer: DialogButtonBox {
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                objectName: "newPlaylistCancel"
                text: "Cancelar"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: newDialog.close()
            }
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                objectName: "newPlaylistOk"
                text: "Ok"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: newDialog.submit()
            }
        }
    }
}

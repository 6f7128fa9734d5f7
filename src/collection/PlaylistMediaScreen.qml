pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// "/playlistsmedia": one playlist's entries, reordered by dragging the handle
// or with Ctrl+Up/Ctrl+Down on an entry, and "Play All".
RoutePage {
    title: "Playlist"
    id: page
    objectName: "PlaylistMediaScreen"

    header: CatalogueAppBar {
        title: screenState.title + " Playlist"
    }

    PlaylistMediaScreenState {
        id: screenState
        // Opened with the playlist, or with arguments whose `item` is the playlist.
        playlist: page.routeArguments && page.routeArguments.item !== undefined ? page.routeArguments.item : page.routeArguments
    }

    // The entries right after the screen is first shown.
    Timer {
        interval: 0
        running: true
        onTriggered: screenState.reload()
    }
    StackView.onActivated: forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CachedImage {
            objectName: "playlistCover"
            Layout.fillWidth: true
            Layout.preferredHeight: 180
            visible: screenState.cover.length > 0
            source: screenState.cover
        }

        RowLayout {
            objectName: "countRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: screenState.count !== 0
            spacing: 12
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: "Minhas Playlists"
                font.bold: true
                font.pixelSize: 15
                color: AppStateNotifier.themeData.text
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "entryCount"
                Layout.fillWidth: true
                text: screenState.count + " items"
                font.pixelSize: 13
                color: TextStyles.caption.color
            }
            Button {
                id: playAll
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                objectName: "playAllButton"
                visible: screenState.count > 0
                text: "Play All"
                font.capitalization: Font.MixedCase
                onClicked: screenState.playAll()
                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                    border.width: playAll.visualFocus ? 2 : 1
                    border.color: playAll.visualFocus ? MyColors.primary : AppStateNotifier.themeData.text
                }
                contentItem: Text {
                    text: playAll.text
                    font: playAll.font
                    color: AppStateNotifier.themeData.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: 8
                    rightPadding: 8
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            visible: screenState.count !== 0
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
                visible: screenState.entries.count === 0
                text: "Nenhum item para exibir"
                color: AppStateNotifier.themeData.text
            }

            ListView {
                id: list
                objectName: "playlistEntries"
                anchors.fill: parent
                visible: screenState.entries.count > 0
                clip: true
                model: screenState.entries
                keyNavigationEnabled: true
                ScrollBar.vertical: ScrollBar {}
                moveDisplaced: Transition {
                    NumberAnimation { properties: "y"; duration: 120 }
                }

                delegate: PlaylistMediaItemTile {
                    width: list.width
                    screenState: screenState
                    list: list
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Tonvela

// One entry of a playlist: drag handle, cover, category and duration, title,
// views and the entry's menu. A tap plays it over the playlist's entries of
// its kind. Ctrl+Up and Ctrl+Down move it one place.
FocusScope {
    id: tile
    objectName: "PlaylistMediaItemTile"
    required property int index
    required property var media
    required property string title
    required property string category
    required property string coverPhoto
    required property var duration
    required property var viewsCount
    required property PlaylistMediaScreenState screenState
    required property ListView list

    readonly property bool dragging: screenState.dragRow === index

    implicitHeight: 140
    z: dragging ? 2 : 1
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: "Ctrl+Seta para cima ou para baixo muda a posição"
    Accessible.onPressAction: tile.open()

    function open() {
        tile.screenState.openEntry(tile.index)
    }
    function moved(row) {
        tile.list.currentIndex = row
        tile.list.currentItem.forceActiveFocus()
    }

    Keys.onPressed: event => {
        if (event.modifiers & Qt.ControlModifier && event.key === Qt.Key_Up) {
            moved(screenState.moveUp(index))
            event.accepted = true
        } else if (event.modifiers & Qt.ControlModifier && event.key === Qt.Key_Down) {
            moved(screenState.moveDown(index))
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            open()
            event.accepted = true
        }
    }

    TapHandler {
        onTapped: {
            tile.list.currentIndex = tile.index
            tile.open()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppStateNotifier.themeData.card
        opacity: tile.dragging ? 1 : 0
    }
    // The entry being carried: tinted and outlined, above its neighbours.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(MyColors.primary.r, MyColors.primary.g, MyColors.primary.b, tile.dragging ? 0.12 : 0)
        border.width: tile.dragging || tile.activeFocus ? 2 : 0
        border.color: MyColors.primary
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        // Press and drag to move the entry; the order is stored on release.
        Item {
            objectName: "dragHandle"
            Layout.preferredWidth: 32
            Layout.fillHeight: true
            Accessible.ignored: true
            Icon {
                anchors.centerIn: parent
                glyph: Icons.dragHandle
                color: "grey"
            }
            MouseArea {
                id: dragArea
                anchors.fill: parent
                cursorShape: Qt.SizeVerCursor
                preventStealing: true
                property bool movedAny: false
                onPressed: {
                    tile.screenState.dragRow = tile.index
                    movedAny = false
                }
                onPositionChanged: mouse => {
                    const p = mapToItem(tile.list.contentItem, mouse.x, mouse.y)
                    const to = tile.list.indexAt(tile.list.width / 2, p.y)
                    if (to >= 0 && to !== tile.index) {
                        tile.screenState.dragMove(tile.index, to)
                        tile.screenState.dragRow = tile.index
                        movedAny = true
                    }
                }
                onReleased: {
                    tile.screenState.dragRow = -1
                    if (movedAny)
                        tile.screenState.commitOrder()
                }
                onCanceled: {
                    tile.screenState.dragRow = -1
                    if (movedAny)
                        tile.screenState.commitOrder()
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 80
            Layout.preferredHeight: 80
            Layout.alignment: Qt.AlignVCenter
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
            Layout.fillHeight: true
            spacing: 4
            clip: true

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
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
                    text: TimUtil.timeFormatter(tile.duration)
                    font: TextStyles.caption.font
                    color: TextStyles.caption.color
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "entryTitle"
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: TextStyles.subhead.font.family
                font.pixelSize: 15
                font.weight: Font.Medium
                color: TextStyles.subhead.color
            }
            Item { Layout.fillHeight: true }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: Number(tile.viewsCount) !== 0 ? tile.viewsCount + " view(s)" : ""
                    font: TextStyles.caption.font
                    color: TextStyles.caption.color
                }
                // The download button goes here once downloads can be asked about.
                MediaPopupMenu {
                    objectName: "entryMenu"
                    item: tile.media
                    playlistFlag: true
                    playlistId: tile.screenState.playlistId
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

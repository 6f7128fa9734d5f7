import QtQuick
import QtQuick.Layouts
import Tonvela

// A related video under the player: cover, category and duration, title,
// views and the item's actions menu. A tap plays it in place.
Item {
    id: tile
    objectName: "VideoItemTile"
    // A Media record.
    required property var item
    signal tapped(var item)

    implicitHeight: 150
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: item ? item.title : ""
    Accessible.onPressAction: tile.tapped(tile.item)
    Keys.onReturnPressed: tile.tapped(tile.item)
    Keys.onSpacePressed: tile.tapped(tile.item)

    TapHandler {
        onTapped: tile.tapped(tile.item)
    }
    Rectangle {
        anchors.fill: parent
        visible: tile.activeFocus
        color: "transparent"
        border.color: MyColors.primary
        border.width: 2
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        Rectangle {
            Layout.preferredWidth: 80
            Layout.preferredHeight: 80
            Layout.alignment: Qt.AlignVCenter
            radius: 8
            color: AppStateNotifier.themeData.card
            CachedImage {
                anchors.fill: parent
                radius: 8
                darken: 0.12
                source: tile.item ? tile.item.coverPhoto : ""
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
                    objectName: "tileCategory"
                    Layout.fillWidth: true
                    text: tile.item ? tile.item.category : ""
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
                    text: TimUtil.timeFormatter(tile.item ? tile.item.duration : 0)
                    font: TextStyles.caption.font
                    color: TextStyles.caption.color
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.item ? tile.item.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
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
                    objectName: "tileViews"
                    Layout.fillWidth: true
                    text: tile.item && Number(tile.item.viewsCount) !== 0 ? tile.item.viewsCount + " view(s)" : ""
                    font: TextStyles.caption.font
                    color: TextStyles.caption.color
                }
                MediaPopupMenu {
                    objectName: "tileMenu"
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    item: tile.item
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

import QtQuick
import QtQuick.Layouts
import Tonvela

// One catalogue item in a list: cover, category and duration, title, views,
// and the slot of the item's actions menu. A tap plays or opens the item
// with the list's items of its kind.
Item {
    id: tile
    objectName: "ItemTile"
    // The list the item belongs to (a MediaListModel) and its row there.
    required property var listModel
    required property int index
    required property string title
    required property string category
    required property string coverPhoto
    required property var duration
    required property var viewsCount

    implicitHeight: 140
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: tile.listModel.openItem(tile.index)

    TapHandler {
        onTapped: tile.listModel.openItem(tile.index)
    }
    Keys.onPressed: event => FocusKeys.backtabOut(event, tile.ListView.view)
    FocusRing {
        anchors.margins: 1
        // The view hands its focus to the current row; not shown while the row's menu button has it.
        shown: tile.activeFocus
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
                darken: 0.15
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
                wrapMode: Text.Wrap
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
                    text: Number(tile.viewsCount) !== 0 ? tile.viewsCount + " view(s)" : ""
                    font: TextStyles.caption.font
                    color: TextStyles.caption.color
                }
                MediaPopupMenu {
                    objectName: "mediaMenuSlot"
                    // Only the current row's button is a Tab stop: Tab goes from the
                    // row to its menu and out of the list, the arrows pick the row.
                    focusPolicy: tile.ListView.isCurrentItem ? Qt.StrongFocus : Qt.ClickFocus
                    KeyNavigation.backtab: tile
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    item: tile.listModel.get(tile.index)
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

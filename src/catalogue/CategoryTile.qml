import QtQuick
import Tonvela

// One category of the grid: picture, name and how many items it holds.
Item {
    id: tile
    objectName: "CategoryTile"
    required property var listModel
    required property int index
    required property string name
    required property string thumbnail
    required property var mediaCount

    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.onPressAction: tile.listModel.openItem(tile.index)

    TapHandler {
        onTapped: tile.listModel.openItem(tile.index)
    }

    Column {
        anchors.fill: parent
        spacing: 0
        CachedImage {
            width: parent.width
            height: 120
            radius: 12
            source: tile.thumbnail
        }
        Item { width: 1; height: 7 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: tile.name
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 15
            font.bold: true
            color: AppStateNotifier.themeData.text
        }
        Item { width: 1; height: 3 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "categoryCount"
            width: parent.width
            text: tile.mediaCount + " Playbacks"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.bold: true
            color: "#90a4ae"
        }
    }
}

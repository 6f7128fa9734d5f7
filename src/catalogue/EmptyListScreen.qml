import QtQuick
import Tonvela

// Shown in place of a list with nothing in it.
Item {
    objectName: "EmptyListScreen"
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        text: "Sem Playlists"
        font.pixelSize: 18
        color: MyColors.primary
    }
}

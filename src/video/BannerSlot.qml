import QtQuick
import Tonvela

// The banner slot: no advertising, a small card of the catalogue itself.
Rectangle {
    objectName: "bannerSlot"
    implicitHeight: 40
    color: MyColors.primary
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        text: "Novos Playbacks toda semana"
        color: "white"
        font.pixelSize: 15
        font.bold: true
    }
}

import QtQuick
import QtQuick.Controls

// A white text link of the account screens (a button, so Tab, Enter, Space
// and the accessibility Press action reach it).
Button {
    Accessible.onPressAction: clicked()
    id: link
    flat: true
    font.pointSize: 12
    font.capitalization: Font.MixedCase
    Accessible.name: text
    padding: 4
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: Text {
        text: link.text
        font: link.font
        color: "white"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: "transparent"
        border.width: link.visualFocus ? 1 : 0
        border.color: "white"
        radius: 2
    }
}

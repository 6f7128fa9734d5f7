import QtQuick
import QtQuick.Controls

// The "Google" button under "Ou faça login com".
Button {
    Accessible.onPressAction: clicked()
    id: button
    objectName: "googleButton"
    text: "Google"
    height: 60
    Accessible.name: text
    font.capitalization: Font.MixedCase
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: 4
        color: button.down ? "#c1351d" : "#db4437"
        border.width: button.visualFocus ? 2 : 0
        border.color: "white"
    }
    contentItem: Row {
        spacing: 12
        leftPadding: 16
        Rectangle {
            // The Google mark: a white disc with a blue G.
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            radius: 15
            color: "white"
            Text {
                anchors.centerIn: parent
                text: "G"
                color: "#4285F4"
                font.bold: true
                font.pixelSize: 20
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: "white"
            font.bold: true
            font.pixelSize: 18
        }
    }
}

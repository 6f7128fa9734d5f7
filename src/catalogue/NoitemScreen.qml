import QtQuick
import QtQuick.Controls
import Tonvela

// The offline message of the catalogue screens. "Repetir", or a click
// anywhere on it, asks for the load again.
Item {
    id: root
    objectName: "NoitemScreen"
    signal retry()

    MouseArea {
        anchors.fill: parent
        onClicked: root.retry()
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 520)
        spacing: 16

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: "Ooops! Você está sem Internet?"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 24
            font.bold: true
            color: MyColors.primary
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: "Não foi possível carregar o Acervo Online, mas sem problema vá para sua pasta de Downloads ou para suas Playlists Offline, ou conecte-se a internet novamente."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 15
            color: MyColors.primary
        }
        Button {
            id: retryButton
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            Accessible.name: text
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 40
            text: "Repetir"
            onClicked: root.retry()
            contentItem: Text {
                text: "Repetir"
                color: "white"
                font.pixelSize: 15
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 20
                color: retryButton.down ? Qt.darker(MyColors.primary, 1.2) : MyColors.primary
            }
        }
    }
}

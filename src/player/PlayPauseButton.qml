import QtQuick
import QtQuick.Controls
import Tonvela

// The play/pause circle: a spinner while the item opens, else pause or play.
AbstractButton {
    id: button
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing { shown: parent.visualFocus }
    property real diameter: 60
    property real glyphSize: 40
    property color circleColor: "#33ffffff"

    implicitWidth: diameter
    implicitHeight: diameter
    focusPolicy: Qt.TabFocus
    Accessible.name: AudioPlayerModel.icon === AudioPlayerModel.Pause ? "Pausar" : "Tocar"
    onClicked: AudioPlayerModel.onPressed()

    background: Rectangle {
        radius: width / 2
        color: button.pressed ? Qt.lighter(button.circleColor, 1.6) : button.circleColor
    }
    contentItem: Item {
        Spinner {
            anchors.centerIn: parent
            width: button.glyphSize * 0.7
            height: width
            visible: AudioPlayerModel.icon === AudioPlayerModel.Spinner
        }
        Icon {
            anchors.centerIn: parent
            visible: AudioPlayerModel.icon !== AudioPlayerModel.Spinner
            glyph: AudioPlayerModel.icon === AudioPlayerModel.Pause ? Icons.pause : Icons.play
            size: button.glyphSize
            color: "white"
        }
    }
}

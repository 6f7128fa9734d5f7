import QtQuick
import QtQuick.Controls
import Tonvela

// The selection marker of the lyrics view: a play button that confirms the
// line at the middle, a thin line across the view and the line's start time.
Item {
    id: marker
    required property int startTime
    property color color: "#4CAF50"
    signal confirmed()

    implicitHeight: 40

    Row {
        anchors.fill: parent
        spacing: 6

        ToolButton {
            id: confirmButton
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            width: 40
            height: 40
            Accessible.name: qsTr("Confirmar linha")
            onClicked: marker.confirmed()
            contentItem: Icon {
                glyph: Icons.play
                size: 28
                color: marker.color
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - confirmButton.width - startLabel.width - 2 * parent.spacing
            height: 1
            color: marker.color
        }
        Text {
            id: startLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            text: marker.startTime
            color: marker.color
            font.pixelSize: 12
            textFormat: Text.PlainText
        }
    }
}

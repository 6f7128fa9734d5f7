import QtQuick
import Tonvela

// Short notices at the bottom of the window.
Item {
    id: host
    anchors.fill: parent
    z: 1000

    Rectangle {
        id: toast
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 110
        width: Math.min(label.implicitWidth + 40, host.width - 40)
        height: label.implicitHeight + 20
        radius: height / 2
        color: "#323232"
        opacity: 0
        visible: opacity > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: label.text
        Text {
            id: label
            Accessible.ignored: true
            anchors.centerIn: parent
            width: parent.width - 40
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            font.pixelSize: 14
        }
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }

    Timer {
        id: hideTimer
        interval: 2000
        onTriggered: toast.opacity = 0
    }

    Connections {
        target: Toasts
        function onToastRequested(text: string) {
            label.text = text
            toast.opacity = 1
            hideTimer.restart()
        }
    }
}

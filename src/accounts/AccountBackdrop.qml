import QtQuick
import Tonvela

// The look of the account screens: the photo centred, the bottom picture at
// full width, and a black veil over both.
Rectangle {
    id: backdrop
    property real veil: 0.38
    color: "black"

    Image {
        anchors.centerIn: parent
        source: Img.get("screen1.jpeg")
        asynchronous: true
        Accessible.ignored: true
    }
    Image {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        fillMode: Image.PreserveAspectFit
        source: Img.get("bottom.jpeg")
        asynchronous: true
        Accessible.ignored: true
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, backdrop.veil)
    }
}

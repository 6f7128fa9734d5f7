import QtQuick
import Tonvela

// The keyboard focus mark: an outer ring in the brand colour and an inner
// white one, so it shows on light, dark and picture grounds alike.
Rectangle {
    id: ring
    objectName: "focusRing"
    property bool shown: parent ? parent.activeFocus : false
    anchors.fill: parent
    anchors.margins: -2
    radius: 6
    color: "transparent"
    border.width: 3
    border.color: MyColors.primary
    visible: shown
    z: 100
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: Math.max(0, ring.radius - 3)
        color: "transparent"
        border.width: 1
        border.color: "white"
    }
}

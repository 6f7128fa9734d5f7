import QtQuick
import Qt5Compat.GraphicalEffects
import Tonvela

// A remote picture through the engine's disk cache: a spinner while it loads,
// a grey error icon when it fails. Corners are rounded by `radius`.
Item {
    id: root
    property url source
    property real radius: 0
    // Black over the loaded picture, 0 to 1.
    property real darken: 0
    property int fillMode: Image.PreserveAspectCrop
    readonly property int status: image.status
    // Rounding needs shaders; the software renderer shows square corners.
    readonly property bool rounded: radius > 0 && GraphicsInfo.api !== GraphicsInfo.Software

    Image {
        id: image
        anchors.fill: parent
        // Remote pictures go through the "cover" provider (disk cache, one reply per picture).
        source: /^https?:/i.test(root.source.toString()) ? "image://cover/" + Qt.btoa(root.source.toString()) : root.source
        asynchronous: true
        fillMode: root.fillMode
        sourceSize.width: Math.ceil(root.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(root.height * Screen.devicePixelRatio)
        visible: !root.rounded
        Accessible.ignored: true
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        source: image
        maskSource: mask
        visible: root.rounded && image.status === Image.Ready
    }

    Rectangle {
        anchors.fill: parent
        radius: root.rounded ? root.radius : 0
        color: "black"
        opacity: root.darken
        visible: root.darken > 0 && image.status === Image.Ready
    }

    Spinner {
        anchors.centerIn: parent
        width: Math.min(32, root.width / 2)
        height: width
        visible: image.status === Image.Loading
    }

    Icon {
        anchors.centerIn: parent
        glyph: "\ue3ad" // broken image
        size: Math.min(32, root.width / 2)
        color: "#9e9e9e"
        visible: image.status === Image.Error
    }
}

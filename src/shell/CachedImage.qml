import QtQuick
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
    // Corners are rounded once, where the picture is decoded: a mask over it would cost two
    // offscreen textures and a shader pass per picture on every frame.
    readonly property bool rounded: radius > 0
    // A blurred picture (the deviation in shown pixels), blurred once where it is decoded.
    property real blur: 0
    readonly property int radiusPixels: Math.round(radius * Screen.devicePixelRatio)

    // The provider id of a remote or rounded picture; empty for a local one, shown as it is.
    readonly property string pictureId: {
        const address = root.source.toString()
        if (address === "")
            return ""
        if (root.rounded)
            return "r" + root.radiusPixels + "," + Qt.btoa(address)
        if (root.blur > 0)
            return "b" + Math.round(root.blur * Screen.devicePixelRatio) + "," + Qt.btoa(address)
        return /^https?:/i.test(address) ? Qt.btoa(address) : ""
    }
    // A picture shown before at this size is read as it was kept, on the picture thread
    // or, with `readAtOnce`, as the item is made, so the frame that first shows the item
    // has it (for the main window's first strips: a start's first frame; elsewhere a
    // read on the UI thread could stall a list being scrolled over a slow disk). A kept
    // file that fails to read is passed over.
    property bool readAtOnce: false
    property bool storedFailed: false
    function passOverStored() { storedFailed = true }
    onPictureIdChanged: storedFailed = false
    readonly property int pixelWidth: Math.ceil(root.width * Screen.devicePixelRatio)
    readonly property int pixelHeight: Math.ceil(root.height * Screen.devicePixelRatio)
    readonly property bool stored: !storedFailed && pictureId !== ""
                                   && PictureStore.has(pictureId, pixelWidth, pixelHeight)

    Image {
        id: image
        anchors.fill: parent
        // Remote pictures go through the "cover" provider (disk cache, one reply per picture);
        // so does any rounded one.
        source: root.pictureId === "" ? root.source
                                      : (root.stored ? "image://stored/" : "image://cover/") + root.pictureId
        asynchronous: !(root.stored && root.readAtOnce)
        fillMode: root.fillMode
        sourceSize.width: root.pixelWidth
        sourceSize.height: root.pixelHeight
        Accessible.ignored: true
        onStatusChanged: {
            root.loadingLong = false
            // Later: the status comes while the source is being set.
            // qmllint disable
            if (status === Image.Error && root.stored)
                Qt.callLater(root.passOverStored)
            // qmllint enable
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.rounded ? root.radius : 0
        color: "black"
        opacity: root.darken
        visible: root.darken > 0 && image.status === Image.Ready
    }

    // The spinner comes only for a picture still loading after a moment: most come
    // from the disk cache or a near server before it would be seen, and a spinner
    // on every picture is a dozen items each. Both it and the error icon are made
    // when shown.
    property bool loadingLong: false
    Timer {
        interval: 300
        running: image.status === Image.Loading
        onTriggered: root.loadingLong = true
    }
    Loader {
        anchors.centerIn: parent
        width: Math.min(32, root.width / 2)
        height: width
        active: root.loadingLong && image.status === Image.Loading
        sourceComponent: Spinner {}
    }
    Loader {
        anchors.centerIn: parent
        width: Math.min(32, root.width / 2)
        height: width
        active: image.status === Image.Error
        sourceComponent: Icon {
            glyph: "\ue3ad" // broken image
            size: width
            color: "#9e9e9e"
        }
    }
}

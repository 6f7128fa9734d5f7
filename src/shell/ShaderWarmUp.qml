import QtQuick
import Tonvela

// One of each kind of drawing the first screen has, drawn behind a patch of the
// window's own colour while that screen's objects are made: a software renderer
// compiles a shader for each kind the first time it meets it, and here that
// happens on the render thread, beside the GUI thread's work, instead of after it.
// Its root tells, with handedOver(), once the scene graph has taken it in.
WarmUpMarker {
    objectName: "shaderWarmUp"
    width: 24
    height: 24
    Accessible.ignored: true

    Rectangle { width: 8; height: 8; color: "#808080" }
    Rectangle { x: 8; width: 8; height: 8; radius: 3; color: "#808080"; border.width: 1; border.color: "#404040" }
    Text { y: 8; text: "Aa"; font.pixelSize: 12; Accessible.ignored: true }
    // A picture of its own, 12 x 12: decoding the logo here took 3-4 ms of the GUI
    // thread before the warm-up could be drawn.
    Image {
        x: 12; y: 8; width: 12; height: 12
        source: Img.get("warmup_mark.png")
        Accessible.ignored: true
    }
    Rectangle { anchors.fill: parent; color: Window.window ? Window.window.color : "transparent" }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes

// "ColorPicker": a colour wheel (hue around, saturation outwards, a brightness
// bar) or the primary palette. "OK" hands back the colour picked; "Cancel" or
// closing hands back the colour it started with.
Dialog {
    id: dialog
    property color startColor: "white"
    property color current: startColor
    // true: the wheel; false: the primary palette.
    property bool wheel: true
    signal picked(color value)

    title: "ColorPicker"
    modal: true
    // Dark like the player it opens over.
    Material.theme: Material.Dark
    Overlay.modal: Rectangle { color: "#99000000" }
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(340, parent ? parent.width - 24 : 340)
    padding: 16

    property bool _ok: false
    onAboutToShow: {
        _ok = false
        current = startColor
        hue = Math.max(0, startColor.hsvHue)
        saturation = startColor.hsvSaturation
        brightness = startColor.hsvValue
    }
    onClosed: picked(_ok ? current : startColor)

    property real hue: 0
    property real saturation: 0
    property real brightness: 1
    function fromWheel() {
        current = Qt.hsva(hue, saturation, brightness, 1)
    }

    readonly property var primaries: ["#F44336", "#E91E63", "#9C27B0", "#673AB7", "#3F51B5", "#2196F3",
                                      "#03A9F4", "#00BCD4", "#009688", "#4CAF50", "#8BC34A", "#CDDC39",
                                      "#FFEB3B", "#FFC107", "#FF9800", "#FF5722", "#795548", "#9E9E9E",
                                      "#607D8B", "#FFFFFF"]

    ColumnLayout {
        anchors.fill: parent
        spacing: 14

        Item {
            id: wheelBox
            visible: dialog.wheel
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 240
            implicitHeight: 240
            readonly property real r: width / 2

            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: -1
                    fillGradient: ConicalGradient {
                        centerX: wheelBox.r
                        centerY: wheelBox.r
                        angle: 0
                        GradientStop { position: 0 / 6; color: "#ff0000" }
                        GradientStop { position: 1 / 6; color: "#ff00ff" }
                        GradientStop { position: 2 / 6; color: "#0000ff" }
                        GradientStop { position: 3 / 6; color: "#00ffff" }
                        GradientStop { position: 4 / 6; color: "#00ff00" }
                        GradientStop { position: 5 / 6; color: "#ffff00" }
                        GradientStop { position: 6 / 6; color: "#ff0000" }
                    }
                    PathAngleArc {
                        centerX: wheelBox.r
                        centerY: wheelBox.r
                        radiusX: wheelBox.r
                        radiusY: wheelBox.r
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                ShapePath {
                    strokeWidth: -1
                    fillGradient: RadialGradient {
                        centerX: wheelBox.r
                        centerY: wheelBox.r
                        centerRadius: wheelBox.r
                        focalX: wheelBox.r
                        focalY: wheelBox.r
                        GradientStop { position: 0; color: "#ffffffff" }
                        GradientStop { position: 1; color: "#00ffffff" }
                    }
                    PathAngleArc {
                        centerX: wheelBox.r
                        centerY: wheelBox.r
                        radiusX: wheelBox.r
                        radiusY: wheelBox.r
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }
            // Brightness darkens the whole wheel.
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "black"
                opacity: 1 - dialog.brightness
            }
            Rectangle {
                width: 16
                height: 16
                radius: 8
                color: "transparent"
                border.color: dialog.brightness > 0.5 ? "black" : "white"
                border.width: 2
                readonly property real angle: dialog.hue * 2 * Math.PI
                x: wheelBox.r + Math.cos(angle) * dialog.saturation * wheelBox.r - width / 2
                y: wheelBox.r - Math.sin(angle) * dialog.saturation * wheelBox.r - height / 2
            }
            MouseArea {
                anchors.fill: parent
                function pick(mx: real, my: real) {
                    const dx = mx - wheelBox.r
                    const dy = wheelBox.r - my
                    let a = Math.atan2(dy, dx) / (2 * Math.PI)
                    if (a < 0)
                        a += 1
                    dialog.hue = a
                    dialog.saturation = Math.min(1, Math.sqrt(dx * dx + dy * dy) / wheelBox.r)
                    dialog.fromWheel()
                }
                onPressed: mouse => pick(mouse.x, mouse.y)
                onPositionChanged: mouse => pick(mouse.x, mouse.y)
            }
        }

        Slider {
            visible: dialog.wheel
            Layout.fillWidth: true
            from: 0
            to: 1
            value: dialog.brightness
            Accessible.name: "Brilho"
            onMoved: {
                dialog.brightness = value
                dialog.fromWheel()
            }
        }

        GridLayout {
            visible: !dialog.wheel
            Layout.alignment: Qt.AlignHCenter
            columns: 5
            rowSpacing: 10
            columnSpacing: 10
            Repeater {
                model: dialog.primaries
                delegate: AbstractButton {
                    id: swatch
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: parent.visualFocus }
                    required property string modelData
                    objectName: "swatch_" + modelData.toLowerCase()
                    implicitWidth: 44
                    implicitHeight: 44
                    Accessible.name: modelData
                    onClicked: dialog.current = modelData
                    background: Rectangle {
                        radius: width / 2
                        color: swatch.modelData
                        border.width: Qt.colorEqual(dialog.current, swatch.modelData) ? 3 : 1
                        border.color: Qt.colorEqual(dialog.current, swatch.modelData) ? "black" : "#40000000"
                    }
                }
            }
        }

        Rectangle {
            objectName: "pickedColour"
            Layout.fillWidth: true
            implicitHeight: 28
            radius: 6
            color: dialog.current
            border.color: "#40000000"
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            Accessible.name: text
            objectName: "cancelButton"
            text: "Cancel"
            font.capitalization: Font.MixedCase
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            Accessible.name: text
            objectName: "okButton"
            Layout.rightMargin: 8
            Layout.bottomMargin: 4
            text: "OK"
            font.capitalization: Font.MixedCase
            flat: true
            onClicked: {
                dialog._ok = true
                dialog.accept()
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick

// A light activity indicator that needs nothing beyond QtQuick.
Item {
    id: spinner
    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Animation
    Accessible.name: "Carregando"

    Repeater {
        model: 8
        Rectangle {
            id: bar
            required property int index
            x: spinner.width / 2 - width / 2
            y: 0
            width: 4
            height: 11
            radius: 2
            color: "#ef4437"
            opacity: 0.2 + 0.8 * bar.index / 8
            transform: Rotation {
                origin.x: 2
                origin.y: spinner.height / 2
                angle: bar.index * 45
            }
        }
    }
    // Eight steps a second from a timer: an animator would redraw the whole window on
    // every frame it can get, which on a display without vertical sync is hundreds a
    // second, taking the cores the loading it stands for needs.
    property int step: 0
    rotation: step * 45
    Timer {
        interval: 125
        repeat: true
        running: spinner.visible
        onTriggered: spinner.step = (spinner.step + 1) % 8
    }
}

pragma ComponentBehavior: Bound
import QtQuick

// A placeholder list while the feed loads: grey boxes with a lighter band
// sweeping left to right every 1.5 seconds.
Item {
    id: shimmer
    objectName: "ShimmerList"
    property int rows: 6
    property color baseColor: "#e0e0e0"
    property color highlightColor: "#f5f5f5"
    readonly property real bandWidth: 160
    property real sweep: -bandWidth

    Accessible.role: Accessible.Animation
    Accessible.name: "Carregando"

    NumberAnimation on sweep {
        from: -shimmer.bandWidth
        to: shimmer.width
        duration: 1500
        loops: Animation.Infinite
        running: shimmer.visible
    }

    component Box: Rectangle {
        id: box
        // The box's left edge in the shimmer's coordinates.
        property real offsetX: 0
        property real sweep: 0
        property real bandWidth: 0
        property color highlight
        radius: 2
        clip: true
        Rectangle {
            x: box.sweep - box.offsetX
            width: box.bandWidth
            height: box.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.5; color: box.highlight }
                GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
    }

    Column {
        x: 16
        y: 16
        width: shimmer.width - 32
        spacing: 16
        Repeater {
            model: shimmer.rows
            Row {
                id: row
                width: parent.width
                spacing: 8
                Box {
                    width: 48
                    height: 48
                    offsetX: 16
                    color: shimmer.baseColor
                    highlight: shimmer.highlightColor
                    sweep: shimmer.sweep
                    bandWidth: shimmer.bandWidth
                }
                Column {
                    width: row.width - 56
                    spacing: 6
                    Repeater {
                        model: [row.width - 56, row.width - 56, 40]
                        Box {
                            required property real modelData
                            width: modelData
                            height: 8
                            offsetX: 72
                            color: shimmer.baseColor
                            highlight: shimmer.highlightColor
                            sweep: shimmer.sweep
                            bandWidth: shimmer.bandWidth
                        }
                    }
                }
            }
        }
    }
}

import QtQuick

// One line that scrolls sideways when it does not fit: it waits 3 seconds,
// moves to its end in 800 ms, waits, and moves back.
Item {
    id: root
    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    property int horizontalAlignment: Text.AlignHCenter
    readonly property bool overflowing: label.implicitWidth > width

    implicitHeight: label.implicitHeight
    clip: true

    Text {
        id: label
        x: root.overflowing ? 0 : (root.horizontalAlignment === Text.AlignHCenter ? (root.width - implicitWidth) / 2 : 0)
        textFormat: Text.PlainText
        maximumLineCount: 1
    }

    SequentialAnimation {
        running: root.overflowing && root.visible
        loops: Animation.Infinite
        onRunningChanged: if (!running) label.x = Qt.binding(() => root.overflowing ? 0 : (root.horizontalAlignment === Text.AlignHCenter ? (root.width - label.implicitWidth) / 2 : 0))
        PauseAnimation { duration: 3000 }
        NumberAnimation { target: label; property: "x"; to: root.width - label.implicitWidth; duration: 800; easing.type: Easing.InOutQuad }
        PauseAnimation { duration: 3000 }
        NumberAnimation { target: label; property: "x"; to: 0; duration: 800; easing.type: Easing.InOutQuad }
    }
}

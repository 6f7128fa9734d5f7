import QtQuick

// A single line that scrolls to its end and back while it is on screen.
// It starts 50 px in; a text that fits does not move.
Item {
    id: root
    property string text
    property color color: "white"
    property real pixelSize: 15
    property bool bold: false
    property int scrollOutMs: 3000
    property int scrollBackMs: 800
    property int pauseMs: 800

    implicitHeight: label.implicitHeight
    implicitWidth: label.implicitWidth
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    readonly property real travel: Math.max(0, label.implicitWidth - width)

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: label.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: root.travel > 0

        Text {
            id: label
            text: root.text
            color: root.color
            font.pixelSize: root.pixelSize
            font.bold: root.bold
            textFormat: Text.PlainText
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    onTravelChanged: {
        flick.contentX = Math.min(50, travel)
        if (travel <= 0)
            flick.contentX = 0
    }
    onTextChanged: {
        cycle.stop()
        flick.contentX = Math.min(50, travel)
    }

    SequentialAnimation {
        id: cycle
        loops: Animation.Infinite
        running: root.visible && root.travel > 0 && !flick.moving
        PauseAnimation { duration: root.pauseMs }
        NumberAnimation {
            target: flick
            property: "contentX"
            to: root.travel
            duration: root.scrollOutMs
            easing.type: Easing.InOutCubic
        }
        PauseAnimation { duration: root.pauseMs }
        NumberAnimation {
            target: flick
            property: "contentX"
            to: 0
            duration: root.scrollBackMs
            easing.type: Easing.OutCubic
        }
    }
}

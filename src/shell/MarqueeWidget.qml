import QtQuick

// One line that scrolls to its end and back while it does not fit and is on
// screen; a line that fits stays still, placed as `horizontalAlignment` says.
// The player's titles rest 50 px in and may be dragged; the cards' titles
// rest at their start, wait longer and move faster.
Item {
    id: root
    property string text
    property color color: "white"
    property alias font: label.font
    property int horizontalAlignment: Text.AlignLeft
    // Where a long line rests before it moves.
    property real startInset: 0
    property bool draggable: false
    property int restMs: 800
    property int scrollOutMs: 3000
    property int scrollBackMs: 800
    property int scrollOutEasing: Easing.InOutCubic
    property int scrollBackEasing: Easing.OutCubic

    implicitHeight: label.implicitHeight
    implicitWidth: label.implicitWidth
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    readonly property real travel: Math.max(0, label.implicitWidth - width)
    // How far the line is scrolled, 0 to `travel`. A plain item, not a Flickable: a list
    // of cards makes one per title, and a Flickable is a dozen objects and a timer more.
    property real offset: 0

    Text {
        id: label
        x: (root.travel > 0 || root.horizontalAlignment !== Text.AlignHCenter ? 0 : (root.width - implicitWidth) / 2)
           - root.offset
        text: root.text
        color: root.color
        textFormat: Text.PlainText
        maximumLineCount: 1
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }

    DragHandler {
        id: drag
        enabled: root.draggable && root.travel > 0
        target: null
        yAxis.enabled: false
        property real startOffset: 0
        onActiveChanged: if (active) startOffset = root.offset
        onTranslationChanged: if (active) root.offset = Math.max(0, Math.min(root.travel, startOffset - translation.x))
    }

    function rest() {
        root.offset = Math.min(root.startInset, root.travel)
    }
    onTravelChanged: rest()
    onTextChanged: {
        cycle.stop()
        rest()
    }

    SequentialAnimation {
        id: cycle
        loops: Animation.Infinite
        running: root.visible && root.travel > 0 && !drag.active
        PauseAnimation { duration: root.restMs }
        NumberAnimation {
            target: root
            property: "offset"
            to: root.travel
            duration: root.scrollOutMs
            easing.type: root.scrollOutEasing
        }
        PauseAnimation { duration: root.restMs }
        NumberAnimation {
            target: root
            property: "offset"
            to: 0
            duration: root.scrollBackMs
            easing.type: root.scrollBackEasing
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tonvela

// Bottom bar whose selected item rises in a circle over a dip in the bar.
Item {
    id: bar

    // [{ glyph, label }]
    required property var items
    property int index: 0
    property color color: "white"
    property color buttonBackgroundColor: "white"
    property color backgroundColor: "white"
    property color iconColor: AppStateNotifier.themeData.icon
    property color labelColor: AppStateNotifier.themeData.text
    property color edgeColor: Qt.rgba(0.5, 0.5, 0.5, 0.35)

    signal tapped(int index)

    implicitHeight: 80

    readonly property real slotWidth: width / Math.max(1, items.length)
    property real selectedX: slotWidth * (index + 0.5)
    Behavior on selectedX { NumberAnimation { duration: 600; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        color: bar.backgroundColor
    }

    CurvedBarBackground {
        anchors.fill: parent
        selectedX: bar.selectedX
        // The bar and its background share one colour: a faint edge shows the curve.
        color: bar.color
        edgeColor: bar.edgeColor
    }

    Rectangle {
        id: bubble
        width: 44
        height: 44
        radius: 22
        x: bar.selectedX - width / 2
        y: -2
        color: bar.buttonBackgroundColor
        border.color: bar.edgeColor
        Icon {
            anchors.centerIn: parent
            glyph: bar.items.length > 0 ? bar.items[bar.index].glyph : ""
            color: MyColors.primary
            size: 24
        }
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: bar.items
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.index
                width: bar.slotWidth
                height: bar.height
                objectName: "tab_" + index

                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.selected: selected
                Accessible.onPressAction: bar.tapped(index)
                activeFocusOnTab: true
                Keys.onReturnPressed: bar.tapped(index)
                Keys.onEnterPressed: bar.tapped(index)
                Keys.onSpacePressed: bar.tapped(index)
                Keys.onLeftPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                Keys.onRightPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                FocusRing { anchors.margins: 2 }

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 26
                    glyph: slot.modelData.glyph
                    color: bar.iconColor
                    opacity: slot.selected ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
                Text {
                    // The tab itself carries the label.
                    Accessible.ignored: true
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    width: parent.width - 4
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: slot.modelData.label
                    color: slot.selected ? MyColors.primary : bar.labelColor
                    font.pixelSize: 11
                    font.bold: slot.selected
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar.tapped(slot.index)
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Tonvela

// A vertical list with pull-down refresh and pull-up load-more. Both work by
// dragging past an end and by turning the mouse wheel on at an end.
ListView {
    id: list
    // A RefreshController.
    property var controller
    property bool pullDownEnabled: true
    property bool pullUpEnabled: true
    signal refreshRequested()
    signal loadMoreRequested()

    readonly property real triggerDistance: 60
    readonly property int headerState: controller ? controller.headerState : RefreshController.HeaderIdle
    readonly property int footerState: controller ? controller.footerState : RefreshController.FooterIdle
    readonly property bool headerActive: pullDownEnabled && headerState !== RefreshController.HeaderIdle
    // Wheel turns against an end, forgotten after a short pause.
    property real wheelPullDown: 0
    property real wheelPullUp: 0
    readonly property real pulledDown: Math.max(wheelPullDown, -verticalOvershoot)
    readonly property real pulledUp: Math.max(wheelPullUp, verticalOvershoot)

    clip: true
    boundsBehavior: Flickable.DragOverBounds
    // One Tab stop; the arrows move between the rows, Enter opens one.
    activeFocusOnTab: true
    keyNavigationEnabled: true
    Keys.onReturnPressed: if (currentIndex >= 0) list.model.openItem(currentIndex)
    Keys.onEnterPressed: if (currentIndex >= 0) list.model.openItem(currentIndex)
    Keys.onUpPressed: decrementCurrentIndex()
    Keys.onDownPressed: incrementCurrentIndex()
    onActiveFocusChanged: if (activeFocus && count > 0 && currentIndex < 0) currentIndex = 0
    topMargin: headerActive ? triggerDistance : 0
    ScrollBar.vertical: ScrollBar {}

    footer: LoadMoreFooter {}

    // The footer is made by the list: its size and state are set here.
    Binding {
        target: list.footerItem
        property: "width"
        value: list.width
    }
    Binding {
        target: list.footerItem
        property: "height"
        value: list.pullUpEnabled ? 60 : 0
    }
    Binding {
        target: list.footerItem
        property: "visible"
        value: list.pullUpEnabled
    }
    Binding {
        target: list.footerItem
        property: "footerState"
        value: list.footerState
    }
    Binding {
        target: list.footerItem
        property: "ready"
        value: list.pulledUp >= list.triggerDistance
    }
    Connections {
        target: list.footerItem
        ignoreUnknownSignals: true
        function onLoadRequested() {
            list.requestMore()
        }
    }

    function requestRefresh() {
        if (pullDownEnabled && headerState !== RefreshController.Refreshing)
            refreshRequested()
    }
    function requestMore() {
        if (pullUpEnabled && footerState !== RefreshController.Loading)
            loadMoreRequested()
    }

    onHeaderActiveChanged: {
        // Show the header when the list rests at its top; hide it smoothly.
        if (headerActive && contentY <= originY + 1)
            contentY = originY - topMargin
        else if (!headerActive)
            returnToBounds()
    }

    onDraggingChanged: {
        if (dragging)
            return
        if (-verticalOvershoot >= triggerDistance)
            requestRefresh()
        else if (verticalOvershoot >= triggerDistance)
            requestMore()
    }

    RefreshHeader {
        parent: list
        z: 2
        width: list.width
        visible: list.pullDownEnabled && (list.headerActive || list.pulledDown > 0)
        // Active: it sits in the top margin and scrolls with the content.
        y: list.headerActive ? list.originY - list.topMargin - list.contentY : list.pulledDown - height
        pull: list.pulledDown
        headerState: list.headerState
        triggerDistance: list.triggerDistance
    }

    Timer {
        id: wheelRest
        interval: 450
        onTriggered: {
            list.wheelPullDown = 0
            list.wheelPullUp = 0
        }
    }

    MouseArea {
        parent: list
        z: 3
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const dy = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y / 4 : wheel.pixelDelta.y
            if (dy > 0 && list.atYBeginning && list.pullDownEnabled && !list.headerActive) {
                list.wheelPullUp = 0
                list.wheelPullDown += dy
                wheelRest.restart()
                if (list.wheelPullDown >= list.triggerDistance) {
                    list.wheelPullDown = 0
                    list.requestRefresh()
                }
            } else if (dy < 0 && list.atYEnd && list.pullUpEnabled && list.footerState !== RefreshController.Loading) {
                list.wheelPullDown = 0
                list.wheelPullUp -= dy
                wheelRest.restart()
                if (list.wheelPullUp >= list.triggerDistance) {
                    list.wheelPullUp = 0
                    list.requestMore()
                }
            } else {
                list.wheelPullDown = 0
                list.wheelPullUp = 0
            }
            // The list scrolls as usual.
            wheel.accepted = false
        }
    }
}

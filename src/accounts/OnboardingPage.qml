pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The four introduction pages of the first run.
RoutePage {
    title: "Boas-vindas"
    id: root
    objectName: "OnboardingPage"
    background: Rectangle { color: "black" }

    OnboarderPageState {
        id: pageState
        onAdvanceRequested: index => pages.currentIndex = index
    }

    SwipeView {
        id: pages
        objectName: "onboardingPages"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: dotsStrip.top
        clip: true
        onCurrentIndexChanged: pageState.onPageViewChange(currentIndex)

        // 300 ms ease-out between pages, as when dragged.
        contentItem: ListView {
            model: pages.contentModel
            interactive: pages.interactive
            currentIndex: pages.currentIndex
            focus: pages.focus
            spacing: pages.spacing
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            highlightRangeMode: ListView.StrictlyEnforceRange
            preferredHighlightBegin: 0
            preferredHighlightEnd: 0
            highlightMoveDuration: 300
            maximumFlickVelocity: 4 * width
        }

        Repeater {
            model: pageState.items
            delegate: Item {
                id: pageItem
                required property var modelData
                required property int index

                Image {
                    anchors.fill: parent
                    source: Img.get("screen1.jpeg")
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.margins: 20
                    width: (root.width > 700 ? root.width / 1.4 : root.width) - 40
                    Item { width: 1; height: 200 }
                    Text {
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        leftPadding: 25
                        width: parent.width
                        text: pageItem.modelData.title
                        color: "white"
                        font.bold: true
                        font.pointSize: 24
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Item { width: 1; height: 20 }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        text: pageItem.modelData.hint
                        color: "white"
                        font.pointSize: 17
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Item { width: 1; height: 20; visible: pageItem.index === 3 }
                    Button {
                        Accessible.onPressAction: clicked()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        FocusRing { shown: parent.visualFocus }
                        visible: pageItem.index === 3
                        width: 200
                        text: "Criar Uma Conta"
                        Accessible.name: text
                        contentItem: Text {
                            text: "Criar Uma Conta"
                            color: "white"
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle { color: "red"; radius: 4 }
                        onClicked: pageState.createAccount()
                    }
                }
            }
        }
    }

    ToolButton {
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: parent.visualFocus }
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        Accessible.name: "Fechar"
        contentItem: Icon { glyph: Icons.close; color: "grey" }
        onClicked: pageState.close()
    }

    RoundButton {
        id: nextButton
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: parent.visualFocus }
        objectName: "nextButton"
        anchors.right: parent.right
        anchors.bottom: dotsStrip.top
        anchors.margins: 16
        width: 48
        height: 48
        Accessible.name: "Próximo"
        background: Rectangle { radius: width / 2; color: MyColors.primary }
        contentItem: Icon { glyph: Icons.arrowForward; color: "white"; size: 22 }
        onClicked: pageState.next()
    }

    Rectangle {
        id: dotsStrip
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 35
        color: "black"
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            Repeater {
                model: pageState.items.length
                delegate: Item {
                    id: dot
                    required property int index
                    width: 18
                    height: 8
                    Rectangle {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: 4
                        color: dot.index === pageState.currentIndex ? MyColors.primary : "white"
                    }
                }
            }
        }
    }
}

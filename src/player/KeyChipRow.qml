pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tonvela

// The keys of the item as chips, centred while they fit; the key being played
// is red. A key shifted here from the nearest studio key carries a small mark.
// Tapping one plays that key and remembers it; the row scrolls to the key played.
Item {
    id: row
    implicitHeight: 50

    ListView {
        id: chips
        width: parent.width
        height: parent.height
        orientation: ListView.Horizontal
        spacing: 8
        // Centred by the margin while the chips fit. Their width is worked out from the
        // count (every label is short, so every chip is 48 wide): contentWidth would loop.
        readonly property real naturalWidth: count * 48 + Math.max(0, count - 1) * spacing
        leftMargin: Math.max(12, Math.floor((width - naturalWidth) / 2))
        rightMargin: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: AudioPlayerModel.pitchChips
        function showSelected() {
            const list = AudioPlayerModel.pitchChips
            for (let i = 0; i < list.length; ++i) {
                if (list[i].selected)
                    positionViewAtIndex(i, ListView.Contain)
            }
        }
        onCountChanged: showSelected()
        Connections {
            target: AudioPlayerModel
            function onPitchChipsChanged() { chips.showSelected() }
        }

        delegate: AbstractButton {
            id: chip
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            required property var modelData
            required property int index
            objectName: "chip_" + modelData.label
            y: (ListView.view.height - height) / 2
            implicitWidth: Math.max(48, contentItem.implicitWidth + 28)
            implicitHeight: 34
            focusPolicy: Qt.TabFocus
            Accessible.name: "Tom " + modelData.label
            Accessible.description: modelData.shifted ? "transposto no aparelho" : "gravado em estúdio"
            Accessible.checkable: true
            Accessible.checked: modelData.selected
            onClicked: AudioPlayerModel.tapChip(index)
            background: Rectangle {
                radius: height / 2
                color: chip.modelData.selected ? "#F44336" : "#212121"
                border.width: chip.hovered ? 1 : 0
                border.color: "#80ffffff"
                // The mark of a key shifted here.
                Rectangle {
                    objectName: "shiftMark"
                    visible: chip.modelData.shifted === true
                    width: 7
                    height: 7
                    radius: 3.5
                    color: "#FFEB3B"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.rightMargin: 5
                    anchors.topMargin: 3
                    Accessible.ignored: true
                }
            }
            contentItem: Text {
                text: chip.modelData.label
                color: "white"
                font.pixelSize: 15
                font.bold: chip.modelData.selected
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}

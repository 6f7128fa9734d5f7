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

    // A row of buttons rather than a list: a list makes its delegates in the
    // order it fills the view, and Tab follows that order, not the keys'.
    Flickable {
        id: chips
        anchors.fill: parent
        flickableDirection: Flickable.HorizontalFlick
        contentWidth: strip.width
        contentHeight: height
        // Centred by the margin while the chips fit.
        leftMargin: Math.max(12, Math.floor((width - strip.width) / 2))
        rightMargin: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        function showSelected() {
            const list = AudioPlayerModel.pitchChips
            for (let i = 0; i < keys.count && i < list.length; ++i) {
                const chip = keys.itemAt(i)
                if (chip && list[i].selected) {
                    FocusKeys.scrollIntoView(chip, chips, 0)
                    return
                }
            }
        }
        onWidthChanged: showLater.restart()
        // Once the row has its new chips and their sizes.
        Timer {
            id: showLater
            interval: 0
            onTriggered: chips.showSelected()
        }
        Connections {
            target: AudioPlayerModel
            function onPitchChipsChanged() { showLater.restart() }
        }

        Row {
            id: strip
            height: chips.height
            spacing: 8
            Repeater {
                id: keys
                model: AudioPlayerModel.pitchChips
                onCountChanged: showLater.restart()

                delegate: AbstractButton {
                    id: chip
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: parent.visualFocus }
                    required property var modelData
                    required property int index
                    objectName: "chip_" + modelData.label
                    y: (strip.height - height) / 2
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
    }
}

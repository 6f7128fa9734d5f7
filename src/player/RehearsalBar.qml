pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The practice tools under the key chips: tempo, the A-B loop and the count-in.
// Everything here is remembered per track by the model.
Item {
    id: bar
    implicitHeight: 44
    readonly property Rehearsal tools: AudioPlayerModel.rehearsal

    // A small text button of this row; `spoken` is what a screen reader says.
    component ToolChip: AbstractButton {
        id: tool
        property string spoken: text
        property string hint
        property bool lit: false
        focusPolicy: Qt.TabFocus
        Accessible.name: spoken
        Accessible.description: hint
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: parent.visualFocus }
        implicitWidth: Math.max(34, implicitContentWidth + 16)
        implicitHeight: 30
        opacity: enabled ? 1 : 0.4
        background: Rectangle {
            radius: height / 2
            color: tool.lit ? "#F44336" : "#212121"
            border.width: tool.hovered ? 1 : 0
            border.color: "#80ffffff"
        }
        contentItem: Text {
            text: tool.text
            color: "white"
            font.pixelSize: 13
            font.bold: tool.lit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: row.implicitWidth + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick

        RowLayout {
            id: row
            x: Math.max(12, (bar.width - implicitWidth) / 2)
            height: parent.height
            spacing: 6

            ToolChip {
                objectName: "tempoDown"
                text: "−"
                spoken: "Mais lento"
                enabled: bar.tools.canTransform && bar.tools.tempo > 50
                onClicked: bar.tools.tempoDown()
            }
            Text {
                objectName: "tempoValue"
                text: bar.tools.tempo + "%"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.description: "Andamento"
                color: bar.tools.tempo === 100 ? "white" : "#FFEB3B"
                font.pixelSize: 13
                Layout.minimumWidth: 40
                horizontalAlignment: Text.AlignHCenter
            }
            ToolChip {
                objectName: "tempoUp"
                text: "+"
                spoken: "Mais rápido"
                enabled: bar.tools.canTransform && bar.tools.tempo < 150
                onClicked: bar.tools.tempoUp()
            }

            Item { implicitWidth: 6 }

            ToolChip {
                objectName: "loopA"
                text: "A"
                hint: "Marca o início do loop"
                lit: bar.tools.loopA >= 0
                onClicked: bar.tools.markA()
            }
            ToolChip {
                objectName: "loopB"
                text: "B"
                hint: "Marca o fim do loop"
                lit: bar.tools.looping
                onClicked: bar.tools.markB()
            }
            ToolChip {
                objectName: "loopClear"
                text: "Limpar loop"
                visible: bar.tools.loopA >= 0
                onClicked: bar.tools.clearLoop()
            }

            Item { implicitWidth: 6 }

            ToolChip {
                objectName: "countInBars"
                text: bar.tools.countInBars === 0 ? "Contagem: não"
                                                  : ("Contagem: " + bar.tools.countInBars
                                                     + (bar.tools.countInBars === 1 ? " compasso" : " compassos"))
                lit: bar.tools.countingIn
                onClicked: bar.tools.setCountInBars((bar.tools.countInBars + 1) % 3)
            }
            TextField {
                id: bpmField
                objectName: "countInBpm"
                Accessible.name: "Batidas por minuto"
                text: String(bar.tools.countInBpm)
                validator: IntValidator { bottom: 1; top: 999 }
                inputMethodHints: Qt.ImhDigitsOnly
                implicitWidth: 52
                implicitHeight: 30
                topPadding: 0
                bottomPadding: 0
                color: "white"
                font.pixelSize: 13
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                // A chip like its neighbours, outlined while it is being typed in.
                background: Rectangle {
                    radius: height / 2
                    color: "#212121"
                    border.width: bpmField.activeFocus ? 2 : 0
                    border.color: "#F44336"
                }
                onEditingFinished: bar.tools.setCountInBpm(parseInt(text, 10) || 0)
                Connections {
                    target: bar.tools
                    function onCountInChanged() { bpmField.text = String(bar.tools.countInBpm) }
                }
            }
            Text {
                text: "bpm"
                color: "white"
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ToolChip {
                objectName: "tapTempo"
                text: "Toque"
                spoken: "Toque o andamento"
                onClicked: bar.tools.tapTempo()
            }
        }
    }
}

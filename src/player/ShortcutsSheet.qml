pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The player's keyboard shortcuts, opened with "?".
Popup {
    id: sheet
    parent: Overlay.overlay
    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: parent ? Math.min(parent.width - 24, 420) : 420
    padding: 16
    background: Rectangle { color: "#263238"; radius: 12 }

    readonly property var entries: [
        { keys: "Espaço", what: "Tocar ou pausar" },
        { keys: "← / →", what: "Voltar ou avançar 5 segundos" },
        { keys: "PgUp / PgDown", what: "Faixa anterior ou próxima" },
        { keys: "+ / −", what: "Subir ou descer um tom" },
        { keys: "[ / ]", what: "Andamento mais lento ou mais rápido" },
        { keys: "A", what: "Marcar o início do loop" },
        { keys: "B", what: "Marcar o fim do loop" },
        { keys: "L", what: "Limpar o loop" },
        { keys: "C", what: "Contagem e tocar" },
        { keys: "?", what: "Mostrar os atalhos" }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Text {
            objectName: "shortcutsTitle"
            text: "Atalhos do teclado"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "white"
            font.pixelSize: 17
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }
        GridLayout {
            columns: 2
            columnSpacing: 16
            rowSpacing: 6
            Layout.fillWidth: true
            Repeater {
                model: sheet.entries.length * 2
                delegate: Text {
                    required property int index
                    readonly property var entry: sheet.entries[Math.floor(index / 2)]
                    readonly property bool isKey: index % 2 === 0
                    text: isKey ? entry.keys : entry.what
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    color: isKey ? "#FFEB3B" : "white"
                    font.pixelSize: 14
                    font.bold: isKey
                    font.family: isKey ? "monospace" : font.family
                    Layout.fillWidth: !isKey
                    wrapMode: Text.WordWrap
                }
            }
        }
        Button {
            objectName: "shortcutsOk"
            text: "Ok"
            Accessible.name: text
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            Layout.alignment: Qt.AlignRight
            onClicked: sheet.close()
            contentItem: Text {
                text: "Ok"
                color: "black"
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle { color: "white"; radius: 4; implicitWidth: 72; implicitHeight: 36 }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// Font size, alignment and time offset of the lyrics, at the bottom of the window.
Popup {
    id: dialog
    parent: Overlay.overlay
    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 460) : 460
    height: 430
    padding: 16
    background: Rectangle {
        color: "#263238"
        radius: 12
        Rectangle { // square bottom corners against the window edge
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    component Heading: Text {
        Layout.alignment: Qt.AlignHCenter
        color: "white"
        font.pixelSize: 16
    }

    component RedButton: Button {
        id: red
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: parent.visualFocus }
        property string glyph
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        contentItem: RowLayout {
            spacing: 4
            Icon { glyph: red.glyph; size: 18; color: "white" }
            Text { text: red.text; color: "white"; font.pixelSize: 14 }
        }
        background: Rectangle {
            radius: 6
            color: red.pressed ? "#c62828" : "#F44336"
            implicitHeight: 36
        }
    }

    component ArrowButton: AbstractButton {
        id: arrow
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: parent.visualFocus }
        property string glyph
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        implicitWidth: contentItem.implicitWidth + 12
        implicitHeight: 36
        contentItem: RowLayout {
            spacing: 2
            Icon { glyph: arrow.glyph; size: 22; color: "white" }
            Text { text: arrow.text; color: "white"; font.pixelSize: 14 }
        }
        background: Rectangle { radius: 6; color: arrow.hovered ? "#1affffff" : "transparent" }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Heading {
            text: "Ajuste o Tamanho da letra"
            font.pixelSize: 15
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            RedButton {
                objectName: "fontSmaller"
                glyph: Icons.remove
                text: "Letra"
                Accessible.name: "Diminuir letra"
                onClicked: AudioPlayerModel.decreaseLyricsFont()
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "fontValue"
                text: Number(AudioPlayerModel.lyricsFont).toFixed(1)
                color: "white"
                font.pixelSize: 12
            }
            RedButton {
                objectName: "fontLarger"
                glyph: Icons.add
                text: "Letra"
                Accessible.name: "Aumentar letra"
                onClicked: AudioPlayerModel.increaseLyricsFont()
            }
        }

        Heading { text: "Alinhamento de letras" }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 24
            Repeater {
                model: [
                    { glyph: Icons.alignLeft, name: "Alinhar à esquerda" },
                    { glyph: Icons.alignCenter, name: "Centralizar" },
                    { glyph: Icons.alignRight, name: "Alinhar à direita" }
                ]
                delegate: GlyphButton {
                    required property var modelData
                    required property int index
                    objectName: "align" + index
                    glyph: modelData.glyph
                    name: modelData.name
                    glyphSize: 28
                    glyphColor: AudioPlayerModel.lyricsAlignment === index ? "#9C27B0" : "white"
                    onClicked: AudioPlayerModel.setLyricsAlignment(index)
                }
            }
        }

        Heading { text: "Adiante ou Atrase a Letra" }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            ArrowButton {
                objectName: "offsetEarlier"
                glyph: Icons.arrowUpward
                text: "+2s"
                onClicked: AudioPlayerModel.additemsecs()
            }
            Rectangle {
                implicitWidth: Math.max(44, offsetText.implicitWidth + 20)
                implicitHeight: 28
                radius: 14
                color: "#F44336"
                Text {
                    id: offsetText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "offsetValue"
                    anchors.centerIn: parent
                    text: AudioPlayerModel.lyricsOffset
                    color: "white"
                    font.pixelSize: 14
                    font.bold: true
                }
            }
            ArrowButton {
                objectName: "offsetLater"
                glyph: Icons.arrowDownward
                text: "-2s"
                onClicked: AudioPlayerModel.reitemsecs()
            }
        }

        Switch {
            id: keepPosition
            objectName: "keepPosition"
            Layout.alignment: Qt.AlignHCenter
            focusPolicy: Qt.TabFocus
            text: "Manter a posição ao trocar o tom"
            Accessible.name: text
            Accessible.onPressAction: toggle()
            Accessible.onToggleAction: toggle()
            Keys.onReturnPressed: toggle()
            Keys.onEnterPressed: toggle()
            FocusRing { shown: parent.visualFocus }
            checked: AudioPlayerModel.rehearsal.keepPositionOnKeySwitch
            onToggled: AudioPlayerModel.rehearsal.keepPositionOnKeySwitch = checked
            contentItem: Text {
                text: keepPosition.text
                color: "white"
                font.pixelSize: 14
                leftPadding: keepPosition.indicator.width + keepPosition.spacing
                verticalAlignment: Text.AlignVCenter
            }
        }

        Item { Layout.fillHeight: true }

        Button {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            Accessible.name: text
            objectName: "settingsOk"
            Layout.alignment: Qt.AlignRight
            text: "Ok"
            onClicked: dialog.close()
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

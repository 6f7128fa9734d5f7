import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// A form field of the account screens: white label and text, a white
// underline that thickens with focus, an optional glyph before it and, for a
// password, the eye button that shows or hides it.
ColumnLayout {
    id: field
    property alias label: caption.text
    property alias text: textInput.text
    property alias input: textInput
    property string glyph: ""
    property bool password: false
    property bool email: false
    property bool showEye: false
    property bool shown: false
    signal submitted()
    signal eyeToggled()

    spacing: 2

    Label {
        id: caption
        color: "white"
        font.pixelSize: 13
        Accessible.ignored: true
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Icon {
            visible: field.glyph.length > 0
            glyph: field.glyph
            color: "white"
            size: 22
        }
        TextField {
            id: textInput
            objectName: field.objectName + "Input"
            Layout.fillWidth: true
            color: "white"
            selectionColor: MyColors.primary
            echoMode: field.password && !field.shown ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            inputMethodHints: field.password ? Qt.ImhHiddenText | Qt.ImhNoPredictiveText
                                             : field.email ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
            background: Item {}
            leftPadding: 0
            Accessible.name: field.label
            onAccepted: field.submitted()
        }
        ToolButton {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            objectName: field.objectName + "Eye"
            visible: field.showEye
            Accessible.name: field.shown ? "Ocultar senha" : "Mostrar senha"
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            contentItem: Icon {
                // An open eye while shown, a struck-through one while hidden.
                glyph: field.shown ? "\ue8f4" : "\ue8f5"
                color: "white"
                size: 22
            }
            onClicked: field.eyeToggled()
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: textInput.activeFocus ? 2 : 1
        color: "white"
    }
}

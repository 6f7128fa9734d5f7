import QtQuick
import QtQuick.Controls
import Tonvela

// A control of the comment screens: a glyph (with `name` for screen readers)
// or a short text. Takes focus, and Space, Enter and the accessibility Press
// action all activate it.
AbstractButton {
    id: action
    property string glyph
    property string name: text
    property color color: AppStateNotifier.themeData.text
    property real glyphSize: 20
    property bool bold: false
    property real fontSize: 13

    focusPolicy: Qt.StrongFocus
    padding: 4
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.onPressAction: action.clicked()
    Keys.onReturnPressed: action.clicked()
    Keys.onEnterPressed: action.clicked()
    ToolTip.visible: hovered && glyph.length > 0 && name.length > 0
    ToolTip.text: name
    ToolTip.delay: 600

    contentItem: Text {
        text: action.glyph.length > 0 ? action.glyph : action.text
        textFormat: Text.PlainText
        font.family: action.glyph.length > 0 ? Icons.fontFamily : TextStyles.caption.font.family
        font.pixelSize: action.glyph.length > 0 ? action.glyphSize : action.fontSize
        font.bold: action.bold
        color: action.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: action.visualFocus ? 2 : 0
        border.color: MyColors.primary
    }
}

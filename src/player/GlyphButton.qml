import QtQuick
import QtQuick.Controls
import Tonvela

// An icon-only button of the player screens; `name` is what screen readers say.
ToolButton {
    id: button
    property string glyph
    property real glyphSize: 24
    property color glyphColor: "white"
    property string name

    focusPolicy: Qt.TabFocus
    Accessible.name: name
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing { shown: parent.visualFocus }
    ToolTip.visible: hovered && name.length > 0
    ToolTip.text: name
    ToolTip.delay: 600
    contentItem: Icon {
        glyph: button.glyph
        size: button.glyphSize
        color: button.glyphColor
    }
}

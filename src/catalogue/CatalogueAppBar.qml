import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The app bar of a screen opened on top: a back arrow and the title, or
// whatever is put in `content`.
ToolBar {
    id: bar
    property string title
    default property alias content: slot.data

    height: 56
    background: Rectangle { color: AppStateNotifier.themeData.appBarBackground }

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 8
        spacing: 4
        ToolButton {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            objectName: "backButton"
            Accessible.name: "Voltar"
            ToolTip.visible: hovered
            ToolTip.text: "Voltar"
            contentItem: Icon { glyph: Icons.arrowBack; color: AppStateNotifier.themeData.appBarForeground }
            onClicked: Navigator.pop(undefined)
        }
        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            visible: bar.title.length > 0
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 20
            font.weight: Font.Medium
            color: AppStateNotifier.themeData.appBarForeground
        }
        RowLayout {
            id: slot
            Layout.fillWidth: !bar.title.length
            Layout.fillHeight: true
            spacing: 4
        }
    }
}

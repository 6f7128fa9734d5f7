import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The title bar of the comments and replies screens: a back arrow and the title.
ToolBar {
    id: bar
    property string title
    signal backRequested()

    height: 56
    background: Rectangle { color: AppStateNotifier.themeData.appBarBackground }

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 8
        spacing: 4
        ToolButton {
            FocusRing { shown: parent.visualFocus }
            objectName: "backButton"
            Accessible.name: "Voltar"
            Accessible.onPressAction: bar.backRequested()
            Keys.onReturnPressed: bar.backRequested()
            Keys.onEnterPressed: bar.backRequested()
            ToolTip.visible: hovered
            ToolTip.text: "Voltar"
            contentItem: Icon { glyph: Icons.arrowBack; color: AppStateNotifier.themeData.appBarForeground }
            onClicked: bar.backRequested()
        }
        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 20
            font.weight: Font.Medium
            color: AppStateNotifier.themeData.appBarForeground
        }
    }
}

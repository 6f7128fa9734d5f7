import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// One row of the More screen: an optional glyph, the title in bold, a
// subtitle, and a next arrow; pressing it (click, Enter, Space or the
// accessibility Press action) runs its action.
ItemDelegate {
    id: entry
    FocusRing { shown: entry.visualFocus }
    property string title
    property string subtitle
    property string glyph: ""
    property color glyphColor: "black"
    property bool arrow: true
    property int titleSize: 16

    Layout.fillWidth: true
    text: title
    Accessible.name: title
    Accessible.description: subtitle
    // An item delegate takes no focus by default: Tab must reach every entry.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: RowLayout {
        spacing: 16
        Icon {
            visible: entry.glyph.length > 0
            glyph: entry.glyph
            color: entry.glyphColor
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: entry.title
                font.bold: true
                font.pixelSize: entry.titleSize
                wrapMode: Text.Wrap
                color: AppStateNotifier.themeData.text
            }
            Label {
                Layout.fillWidth: true
                visible: text.length > 0
                text: entry.subtitle
                font.pixelSize: 14
                wrapMode: Text.Wrap
                color: AppStateNotifier.themeData.text
                opacity: 0.75
            }
        }
        Icon {
            visible: entry.arrow
            glyph: "\ue5cc"
            Layout.alignment: Qt.AlignVCenter
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The item whose thread is shown: its cover and title. Not a control.
Item {
    id: header
    property string title
    property string coverPhoto

    implicitHeight: 70

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12
        CachedImage {
            objectName: "headerCover"
            Layout.preferredWidth: 50
            Layout.preferredHeight: 50
            radius: 8
            source: header.coverPhoto
            Accessible.ignored: true
        }
        Label {
            objectName: "headerTitle"
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: TextStyles.subhead.font.family
            font.pixelSize: TextStyles.subhead.font.pixelSize
            font.weight: Font.Medium
            color: TextStyles.subhead.color
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppStateNotifier.themeData.divider
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// One playlist on the add-to-playlist screen, ticked when the item is in it.
// A tap on the row or the box adds the item, or removes every copy of it.
ItemDelegate {
    id: row
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing { shown: parent.visualFocus }
    objectName: "playlistItemsRow"
    required property var modelData
    required property var media
    required property AddPlaylistScreenState screenState

    height: 70
    Accessible.name: modelData.title
    Accessible.checkable: true
    Accessible.checked: summary.added

    function toggle() {
        row.screenState.toggle(row.modelData.id, summary.added)
    }
    onClicked: toggle()

    PlaylistSummary {
        id: summary
        playlistId: row.modelData.id
        media: row.media
    }

    contentItem: RowLayout {
        spacing: 14
        PlaylistThumbnail {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            source: summary.thumbnail
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.modelData.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.bold: true
                font.pixelSize: 15
                color: AppStateNotifier.themeData.text
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "playlistCount"
                text: summary.countText
                font.bold: true
                font.pixelSize: 13
                color: TextStyles.caption.color
            }
        }
        CheckBox {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            objectName: "playlistCheck"
            checked: summary.added
            Accessible.name: row.modelData.title
            // The box shows the stored state; a tap asks for the change.
            nextCheckState: function() { return checkState }
            onClicked: row.toggle()
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#e0e0e0"
    }
}

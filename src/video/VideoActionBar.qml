import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The action bar under a video: like, comments, add to playlist, download, share. Made
// afresh for every item shown, and each making counts a view.
Item {
    id: bar
    objectName: "videoActionBar"
    required property MediaPlayerModel counters
    // A Media record.
    required property var item

    implicitHeight: 50
    Component.onCompleted: counters.setMediaLikesCommentsCount(item)

    component BarButton: ToolButton {
        id: button
        property string glyph
        property color glyphColor: "grey"
        property int count: 0
        Accessible.name: text
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing { shown: button.visualFocus }
        ToolTip.visible: hovered
        ToolTip.text: text
        ToolTip.delay: 600
        contentItem: Row {
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: button.glyph
                size: 28
                color: button.glyphColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.count !== 0
                text: button.count
                font.bold: true
                font.pixelSize: 16
                color: AppStateNotifier.themeData.text
                Accessible.ignored: true
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Item { Layout.fillWidth: true }
        BarButton {
            objectName: "likeButton"
            text: bar.counters.isLiked ? "Descurtir" : "Curtir"
            glyph: "\ue8dc"
            glyphColor: bar.counters.isLiked ? "#e91e63" : "grey"
            count: bar.counters.totalLikes
            onClicked: bar.counters.toggleLike()
        }
        Item { Layout.fillWidth: true }
        BarButton {
            objectName: "commentsButton"
            text: "Comentários"
            glyph: "\ue0b9"
            count: bar.counters.totalComments
            onClicked: bar.counters.openComments()
        }
        Item { Layout.fillWidth: true }
        BarButton {
            objectName: "addToPlaylistButton"
            text: "Adicionar à playlist"
            glyph: "\ue03b"
            onClicked: VideoRoutes.openAddToPlaylist(bar.item)
        }
        Item { Layout.fillWidth: true }
        BarButton {
            objectName: "downloadButton"
            text: "Download"
            glyph: Icons.cloudDownload
            // A downloaded file plays from here already.
            enabled: bar.item.http
            onClicked: VideoRoutes.openDownload(bar.item)
        }
        Item { Layout.fillWidth: true }
        BarButton {
            objectName: "shareButton"
            text: "Compartilhar"
            glyph: "\ue80d"
            onClicked: ShareFile.shareFile(bar.item)
        }
        Item { Layout.fillWidth: true }
    }
}

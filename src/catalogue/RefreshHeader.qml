import QtQuick
import Tonvela

// The pull-down header: a grey drop that stretches as it is pulled, with a
// white refresh icon; a spinner while refreshing, a tick when done, a
// warning sign when the refresh failed.
Item {
    id: header
    // How far the list is pulled past its top, in pixels.
    property real pull: 0
    property int headerState: RefreshController.HeaderIdle
    property real triggerDistance: 60

    height: 60
    Accessible.role: Accessible.Indicator
    Accessible.name: header.headerState === RefreshController.Refreshing ? "Atualizando"
                   : header.headerState === RefreshController.Completed ? "Atualizado"
                   : header.headerState === RefreshController.RefreshFailed ? "Falha ao atualizar" : "Puxe para atualizar"

    Rectangle {
        id: drop
        anchors.horizontalCenter: parent.horizontalCenter
        y: 15
        width: 30
        // The drop lengthens with the pull until the refresh is triggered.
        height: header.headerState === RefreshController.HeaderIdle
                ? 30 + Math.min(1, header.pull / header.triggerDistance) * 14 : 30
        radius: 15
        color: "#9e9e9e"
        visible: header.headerState !== RefreshController.Refreshing

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 7.5
            size: 15
            color: "white"
            glyph: header.headerState === RefreshController.Completed ? "\ue876" // done
                 : header.headerState === RefreshController.RefreshFailed ? "\ue002" // warning
                 : Icons.refresh
            rotation: header.headerState === RefreshController.HeaderIdle ? Math.min(1, header.pull / header.triggerDistance) * 270 : 0
        }
    }

    Spinner {
        anchors.centerIn: parent
        width: 30
        height: 30
        visible: header.headerState === RefreshController.Refreshing
    }
}

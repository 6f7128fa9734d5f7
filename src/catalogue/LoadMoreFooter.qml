import QtQuick
import Tonvela

// The pull-up footer: what pulling up does now. A click on it does the same
// as pulling up (it also repeats a failed load).
Item {
    id: footer
    property int state: RefreshController.FooterIdle
    // The list is pulled far enough: releasing it loads more.
    property bool ready: false
    signal loadRequested()

    height: 60

    Text {
        objectName: "footerText"
        anchors.centerIn: parent
        height: 55
        verticalAlignment: Text.AlignVCenter
        visible: footer.state !== RefreshController.Loading
        text: footer.state === RefreshController.LoadFailed ? "Falha ao carregar! Clique em repetir!"
            : footer.ready ? "solte para carregar mais" : "Puxe para Carregar"
        color: AppStateNotifier.themeData.text
        font.pixelSize: 14
    }
    Spinner {
        objectName: "footerSpinner"
        anchors.centerIn: parent
        width: 30
        height: 30
        visible: footer.state === RefreshController.Loading
    }
    MouseArea {
        anchors.fill: parent
        enabled: footer.state !== RefreshController.Loading
        cursorShape: Qt.PointingHandCursor
        onClicked: footer.loadRequested()
    }
}

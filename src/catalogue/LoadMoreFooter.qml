import QtQuick
import Tonvela

// The pull-up footer: what pulling up does now. A click on it does the same
// as pulling up (it also repeats a failed load).
Item {
    id: footer
    property int footerState: RefreshController.FooterIdle
    // The list is pulled far enough: releasing it loads more.
    property bool ready: false
    signal loadRequested()

    height: 60

    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "footerText"
        anchors.centerIn: parent
        height: 55
        verticalAlignment: Text.AlignVCenter
        visible: footer.footerState !== RefreshController.Loading
        text: footer.footerState === RefreshController.LoadFailed ? "Falha ao carregar! Clique em repetir!"
            : footer.ready ? "solte para carregar mais" : "Puxe para Carregar"
        color: AppStateNotifier.themeData.text
        font.pixelSize: 14
    }
    Spinner {
        objectName: "footerSpinner"
        anchors.centerIn: parent
        width: 30
        height: 30
        visible: footer.footerState === RefreshController.Loading
    }
    MouseArea {
        anchors.fill: parent
        enabled: footer.footerState !== RefreshController.Loading
        cursorShape: Qt.PointingHandCursor
        onClicked: footer.loadRequested()
    }
}

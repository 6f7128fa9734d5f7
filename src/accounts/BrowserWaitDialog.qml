import QtQuick
import QtQuick.Controls
import Tonvela
import QtQuick.Layouts

// While the Google sign-in runs in the user's browser. Closing it (Cancelar
// or Esc) ends the attempt.
Dialog {
    id: dialog
    objectName: "browserWaitDialog"
    signal cancelRequested()

    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 48 : 420)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: "Continue no navegador…"

    contentItem: RowLayout {
        spacing: 15
        BusyIndicator { running: dialog.visible }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Entre com sua conta Google na janela do navegador que abrimos. Depois volte para o Tonvela."
        }
    }
    footer: Item {
        implicitHeight: cancelButton.implicitHeight + 16
        Button {
            FocusRing { shown: parent.visualFocus }
            id: cancelButton
            Accessible.onPressAction: clicked()
            objectName: "browserWaitCancel"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "Cancelar"
            Accessible.name: text
            flat: true
            font.capitalization: Font.MixedCase
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: dialog.reject()
        }
    }
    // Cancelar, Esc, or the attempt ending: the screen decides what it means.
    onClosed: cancelRequested()
}

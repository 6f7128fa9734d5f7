import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The desktop share sheet: the subject and text of what ShareFile.shareFile(item)
// shares, to copy or send by e-mail.
Dialog {
    id: sheet
    property string subject
    property string message

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 24 : 440)
    modal: true
    title: "Compartilhar"
    standardButtons: Dialog.Close
    // The standard button's own text is English.
    Component.onCompleted: sheet.standardButton(Dialog.Close).text = "Fechar"

    function show(subject: string, text: string) {
        sheet.subject = subject
        sheet.message = text
        sheet.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        Label {
            Layout.fillWidth: true
            text: sheet.subject
            font.bold: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        TextArea {
            objectName: "shareText"
            Layout.fillWidth: true
            text: sheet.message
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }
        RowLayout {
            spacing: 8
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                objectName: "copyButton"
                text: "Copiar"
                icon.source: ""
                onClicked: {
                    ShareFile.copyToClipboard(sheet.message)
                    Toasts.showToast("Copiado")
                }
            }
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                objectName: "mailButton"
                text: "Enviar por e-mail"
                onClicked: ShareFile.sendByEmail(sheet.subject, sheet.message)
            }
        }
    }
}

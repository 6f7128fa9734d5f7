import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// Edits one's own comment or reply: open while the thread's edit is. A tap
// outside does not close it; "Salvar" with an empty field does nothing.
Dialog {
    id: dialog
    required property CommentThreadModel thread

    objectName: "editDialog"
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    modal: true
    closePolicy: Popup.CloseOnEscape
    visible: thread.editOpen
    onClosed: thread.cancelEdit()

    // No ids below: the content is built with the dialog, not deferred.
    contentItem: ScrollView {
        implicitHeight: Math.min(contentHeight, 200)
        TextArea {
            objectName: "editField"
            focus: true
            text: dialog.thread.editText
            onTextChanged: dialog.thread.editText = text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            Accessible.name: "Editar Comentário"
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            FocusRing { shown: parent.visualFocus }
            objectName: "editCancel"
            text: "Cancelar"
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: MyColors.primary
            Accessible.name: text
            Accessible.onPressAction: dialog.thread.cancelEdit()
            Keys.onReturnPressed: dialog.thread.cancelEdit()
            onClicked: dialog.thread.cancelEdit()
        }
        Button {
            FocusRing { shown: parent.visualFocus }
            objectName: "editSave"
            text: "Salvar"
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: MyColors.primary
            Layout.rightMargin: 8
            Accessible.name: text
            Accessible.onPressAction: dialog.thread.saveEdit()
            Keys.onReturnPressed: dialog.thread.saveEdit()
            onClicked: dialog.thread.saveEdit()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// The composer of a thread, or the sign-in prompt when nobody is signed in.
Item {
    id: composer
    required property CommentThreadModel thread
    // "Faça Login para comentar" or "Faça Login para Responder".
    property string signInText: "Faça Login para comentar"
    property alias field: input

    implicitHeight: thread.signedIn ? Math.max(50, input.implicitHeight + 16) : 50

    Button {
        FocusRing { shown: parent.visualFocus }
        objectName: "signInButton"
        anchors.centerIn: parent
        visible: !composer.thread.signedIn
        text: composer.signInText
        font.capitalization: Font.MixedCase
        flat: true
        Material.foreground: MyColors.primary
        Accessible.name: text
        Accessible.onPressAction: composer.thread.openLogin()
        Keys.onReturnPressed: composer.thread.openLogin()
        Keys.onEnterPressed: composer.thread.openLogin()
        onClicked: composer.thread.openLogin()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        visible: composer.thread.signedIn
        spacing: 8

        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(input.implicitHeight, input.lineHeight * 5 + input.topPadding + input.bottomPadding)
            TextArea {
                id: input
                objectName: "composerField"
                readonly property real lineHeight: fontMetrics.lineSpacing
                placeholderText: "Escreva um Mensagem..."
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                background: null
                text: composer.thread.draft
                onTextChanged: composer.thread.draft = text
                Accessible.name: "Escreva um Mensagem..."
                // Enter sends; Shift+Enter starts a new line.
                Keys.onReturnPressed: event => {
                    if (event.modifiers & Qt.ShiftModifier)
                        event.accepted = false
                    else
                        composer.thread.send()
                }
                FontMetrics { id: fontMetrics; font: input.font }
            }
        }
        ThreadAction {
            objectName: "sendButton"
            visible: !composer.thread.posting
            glyph: Icons.send
            name: "Enviar"
            color: MyColors.primary
            onClicked: composer.thread.send()
        }
        BusyIndicator {
            objectName: "postingBusy"
            visible: composer.thread.posting
            running: visible
            implicitWidth: 28
            implicitHeight: 28
        }
    }
}

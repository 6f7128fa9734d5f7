import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// Registration: name, e-mail and the password twice; or Google.
RoutePage {
    title: "Criar conta"
    id: root
    objectName: "RegisterScreen"
    focus: true
    background: AccountBackdrop { veil: 0.38 }

    RegisterScreenRouteState {
        id: registerState
        isRoot: root.StackView.index === 0
        onWaitingForBrowserChanged: waitingForBrowser ? browserWait.open() : browserWait.close()
    }

    StackView.onActivated: nameField.input.forceActiveFocus()
    Keys.onEscapePressed: event => {
        registerState.close()
        event.accepted = true
    }

    Item {
        id: logoBox
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 20
        height: 100
        Image {
            anchors.centerIn: parent
            width: 150
            fillMode: Image.PreserveAspectFit
            source: Img.get("logo_tonvela.png")
            Accessible.name: "Tonvela"
        }
    }

    Flickable {
        id: scroller
        anchors.top: logoBox.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: (root.width > 700 ? root.width / 1.6 : root.width) - 40
        contentHeight: form.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            y: 10
            width: scroller.width
            spacing: 14

            AccountField {
                id: nameField
                objectName: "name"
                Layout.fillWidth: true
                label: "Nome Completo"
                onTextChanged: registerState.name = text
                onSubmitted: emailField.input.forceActiveFocus()
            }
            AccountField {
                id: emailField
                objectName: "email"
                Layout.fillWidth: true
                label: "Endereço de Email Válido"
                email: true
                onTextChanged: registerState.email = text
                onSubmitted: passwordField.input.forceActiveFocus()
            }
            AccountField {
                id: passwordField
                objectName: "password"
                Layout.fillWidth: true
                label: "Senha"
                password: true
                showEye: true
                shown: registerState.passwordShown
                onTextChanged: registerState.password = text
                onEyeToggled: registerState.passwordShown = !registerState.passwordShown
                onSubmitted: repeatField.input.forceActiveFocus()
            }
            AccountField {
                id: repeatField
                objectName: "repeatPassword"
                Layout.fillWidth: true
                label: "Repetir Senha"
                password: true
                onTextChanged: registerState.repeatedPassword = text
                onSubmitted: registerState.verifyFormAndSubmit()
            }
            Button {
                Accessible.onPressAction: clicked()
                id: registerButton
                objectName: "registerButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                topInset: 0
                bottomInset: 0
                text: "Registrar"
                Accessible.name: text
                enabled: !registerState.busy
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: Text {
                    text: "Registrar"
                    color: "white"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    color: MyColors.primary
                    border.width: registerButton.visualFocus ? 2 : 0
                    border.color: "white"
                }
                onClicked: registerState.verifyFormAndSubmit()
            }
            LinkButton {
                objectName: "loginLink"
                Layout.fillWidth: true
                text: "Já tem uma conta? Entre"
                onClicked: registerState.openLogin()
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Ou faça login com"
                color: "white"
            }
            GoogleButton {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                enabled: !registerState.busy
                onClicked: registerState.signInWithGoogle()
            }
        }
    }

    ToolButton {
        FocusRing { shown: parent.visualFocus }
        Accessible.onPressAction: clicked()
        objectName: "closeRegister"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 20
        Accessible.name: "Fechar"
        ToolTip.visible: hovered
        ToolTip.text: "Fechar"
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        // A cross in a circle.
        contentItem: Icon { glyph: "\ue5c9"; color: "white"; size: 28 }
        onClicked: registerState.close()
    }

    BrowserWaitDialog {
        id: browserWait
        onCancelRequested: if (registerState.waitingForBrowser) registerState.cancelGoogle()
    }
}

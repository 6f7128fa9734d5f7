import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// Sign-in with e-mail and password, or with Google.
RoutePage {
    title: "Entrar"
    id: root
    objectName: "LoginScreen"
    property alias onboarding: loginState.onboarding
    focus: true
    background: AccountBackdrop { veil: 0.38 }

    LoginScreenRouteState {
        id: loginState
        isRoot: root.StackView.index === 0
        onWaitingForBrowserChanged: waitingForBrowser ? browserWait.open() : browserWait.close()
    }

    StackView.onActivated: emailField.input.forceActiveFocus()
    Keys.onEscapePressed: event => {
        loginState.skip()
        event.accepted = true
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.bottom: skipLink.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: (root.width > 700 ? root.width / 1.6 : root.width) - 40
        contentHeight: form.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            y: 20
            width: scroller.width
            spacing: 16

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 100
                Image {
                    anchors.centerIn: parent
                    width: 150
                    fillMode: Image.PreserveAspectFit
                    source: Img.get("logo_tonvela.png")
                    Accessible.name: "Tonvela"
                }
            }
            AccountField {
                id: emailField
                objectName: "email"
                Layout.fillWidth: true
                label: "Endereço de Email Válido"
                glyph: "\ue0be"
                email: true
                onTextChanged: loginState.email = text
                onSubmitted: passwordField.input.forceActiveFocus()
            }
            AccountField {
                id: passwordField
                objectName: "password"
                Layout.fillWidth: true
                label: "Senha"
                glyph: "\ue897"
                password: true
                showEye: true
                shown: loginState.passwordShown
                onTextChanged: loginState.password = text
                onEyeToggled: loginState.passwordShown = !loginState.passwordShown
                onSubmitted: loginState.verifyFormAndSubmit()
            }
            RowLayout {
                Layout.fillWidth: true
                LinkButton {
                    objectName: "registerLink"
                    text: "Crie a sua conta aqui"
                    onClicked: loginState.openRegister()
                }
                Item { Layout.fillWidth: true }
                LinkButton {
                    objectName: "forgotLink"
                    text: "Esqueceu sua senha?"
                    onClicked: loginState.openForgotPassword()
                }
            }
            Button {
                id: loginButton
                Accessible.onPressAction: clicked()
                objectName: "loginButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                topInset: 0
                bottomInset: 0
                text: "Login"
                Accessible.name: text
                font.capitalization: Font.MixedCase
                enabled: !loginState.busy
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: Text {
                    text: "Login"
                    color: MyColors.primary
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { color: "white"; border.width: loginButton.visualFocus ? 2 : 0; border.color: MyColors.primary }
                onClicked: loginState.verifyFormAndSubmit()
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Ou faça login com"
                color: "white"
            }
            GoogleButton {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                enabled: !loginState.busy
                onClicked: loginState.signInWithGoogle()
            }
        }
    }

    LinkButton {
        id: skipLink
        objectName: "skipLogin"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 12
        text: "Pular Login"
        font.pointSize: 16
        onClicked: loginState.skip()
    }

    BrowserWaitDialog {
        id: browserWait
        onCancelRequested: if (loginState.waitingForBrowser) loginState.cancelGoogle()
    }
}

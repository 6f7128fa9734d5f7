import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// Asks the service to mail a password-reset link.
RoutePage {
    title: "Recuperar senha"
    id: root
    objectName: "ForgotPasswordScreen"
    focus: true
    background: AccountBackdrop { veil: 0.26 }

    ForgotPasswordScreenRouteState {
        id: resetState
        isRoot: root.StackView.index === 0
    }

    StackView.onActivated: emailField.input.forceActiveFocus()
    Keys.onEscapePressed: event => {
        resetState.close()
        event.accepted = true
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        contentHeight: Math.max(height, form.implicitHeight + 40)
        width: (root.width > 700 ? root.width / 1.6 : root.width) - 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            width: scroller.width
            y: Math.max(20, (scroller.height - implicitHeight) / 2)
            spacing: 16

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 80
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
                email: true
                onTextChanged: resetState.email = text
                onSubmitted: resetState.verifyFormAndSubmit()
            }
            Button {
                Accessible.onPressAction: clicked()
                id: resetButton
                objectName: "resetButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                topInset: 0
                bottomInset: 0
                text: "Recuperar Senha"
                Accessible.name: text
                enabled: !resetState.busy
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: Text {
                    text: "Recuperar Senha"
                    color: "#1565C0"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    color: "white"
                    radius: 20
                    border.width: resetButton.visualFocus ? 2 : 0
                    border.color: "#1565C0"
                }
                onClicked: resetState.verifyFormAndSubmit()
            }
            LinkButton {
                objectName: "loginLink"
                Layout.fillWidth: true
                text: "Ir para pagina de Login"
                onClicked: resetState.openLogin()
            }
        }
    }
}

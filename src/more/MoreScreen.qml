import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// Settings and information: theme, backup and restore, the account, the
// version, feedback and the terms.
RoutePage {
    title: "Mais"
    id: root
    objectName: "MoreScreen"
    focus: true

    AboutAppRouteState { id: moreState }

    Keys.onEscapePressed: event => {
        moreState.back()
        event.accepted = true
    }

    header: ToolBar {
        height: 56
        background: Rectangle { color: AppStateNotifier.themeData.appBarBackground }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            ToolButton {
                FocusRing { shown: parent.visualFocus }
                Accessible.onPressAction: clicked()
                objectName: "backButton"
                Accessible.name: "Voltar"
                ToolTip.visible: hovered
                ToolTip.text: "Voltar"
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: Icon { glyph: Icons.arrowBack; color: AppStateNotifier.themeData.appBarForeground }
                onClicked: moreState.back()
            }
            Label {
                Layout.fillWidth: true
                text: "Mais"
                color: AppStateNotifier.themeData.appBarForeground
                font.pixelSize: 18
                font.bold: true
            }
        }
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 12

            Item { Layout.preferredHeight: 4 }

            // Settings.
            Pane {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                padding: 4
                background: Rectangle { color: AppStateNotifier.themeData.card; radius: 4 }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        spacing: 16
                        Icon { glyph: "\ue40a"; color: "red" }
                        Switch {
                            FocusRing { shown: parent.visualFocus }
                            Accessible.onPressAction: clicked()
                            id: themeSwitch
                            objectName: "themeSwitch"
                            Layout.fillWidth: true
                            text: "mudar tema de cor"
                            Accessible.name: text
                            checked: moreState.darkTheme
                            LayoutMirroring.enabled: true
                            onToggled: moreState.setDarkTheme(checked)
                        }
                    }
                    MoreEntry {
                        objectName: "backupEntry"
                        glyph: "\ue864"
                        glyphColor: "#1E88E5"
                        title: "Fazer Backup"
                        subtitle: "Clique aqui para fazer um backup de suas playlists de Playbacks, para que você possa restaurá-los facilmente caso mude de dispositivo ou queira usar em mais de um dispositivo"
                        onClicked: moreState.backupfiles()
                    }
                    MoreEntry {
                        objectName: "restoreEntry"
                        glyph: "\ue8b3"
                        glyphColor: "#8E24AA"
                        title: "Restaurar Backup"
                        subtitle: "Clique aqui caso você já tenha efetuado um backup para que você possa restaurar suas Playlists de Playbacks."
                        onClicked: moreState.restorefiles()
                    }
                    MoreEntry {
                        objectName: "deleteAccountEntry"
                        visible: AppStateNotifier.signedIn
                        glyph: "\ue872"
                        glyphColor: "red"
                        title: "Excluir Conta"
                        titleSize: 14
                        enabled: !moreState.busy
                        onClicked: moreState.deleteAccountAlert()
                    }
                }
            }

            // The account.
            Pane {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                padding: 4
                background: Rectangle { color: AppStateNotifier.themeData.card; radius: 4 }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0
                    Label {
                        Layout.leftMargin: 16
                        Layout.topMargin: 12
                        text: "Conta"
                        font.pixelSize: 18
                        color: AppStateNotifier.themeData.text
                        Accessible.role: Accessible.Heading
                    }
                    MoreEntry {
                        objectName: "signOutEntry"
                        visible: AppStateNotifier.signedIn
                        arrow: false
                        title: "Sair do aplicativo"
                        subtitle: "Desconecte sua conta de usuário deste aplicativo."
                        onClicked: moreState.signOut()
                    }
                    MoreEntry {
                        objectName: "signUpEntry"
                        visible: !AppStateNotifier.signedIn
                        arrow: false
                        title: "Crie uma conta ou Entre com Seu login"
                        subtitle: "Para que funcione perfeitamente favor criar uma conta com um endereço de E-MAIL REAL ou faça com sua conta das Redes Sociais. Obrigado"
                        onClicked: moreState.signUp()
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppStateNotifier.themeData.divider }
                }
            }

            // About.
            Pane {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.bottomMargin: 12
                padding: 4
                background: Rectangle { color: AppStateNotifier.themeData.card; radius: 4 }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0
                    Label {
                        Layout.leftMargin: 16
                        Layout.topMargin: 12
                        text: "Tonvela"
                        font.pixelSize: 18
                        color: AppStateNotifier.themeData.text
                        Accessible.role: Accessible.Heading
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        Label {
                            text: "Version"
                            font.weight: Font.Medium
                            color: "#666666"
                        }
                        Item { Layout.fillWidth: true }
                        Label {
                            objectName: "versionText"
                            text: moreState.version
                            color: "#999999"
                        }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppStateNotifier.themeData.divider }
                    MoreEntry {
                        objectName: "feedbackEntry"
                        arrow: false
                        title: "Feedback"
                        subtitle: "Por favor, envie-nos seus feedbacks e recomendações para este aplicativo"
                        onClicked: moreState.sendFeedback()
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppStateNotifier.themeData.divider }
                    MoreEntry {
                        objectName: "termsEntry"
                        arrow: false
                        title: "Termos e Condições"
                        subtitle: "Leia o contrato de licença do usuário final para usar este aplicativo"
                        onClicked: moreState.openBrowserTab()
                    }
                }
            }
        }
    }
}

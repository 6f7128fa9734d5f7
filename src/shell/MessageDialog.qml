pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// A message or a question the models asked for, made over the window by DialogHost;
// it reports how it closed and then goes.
Dialog {
    id: dlg
    required property int dialogId
    required property int kind
    required property string dialogTitle
    required property string message
    readonly property bool confirm: kind === Alerts.Confirm || kind === Alerts.PlatformConfirm
    readonly property bool platformStyle: kind === Alerts.PlatformError || kind === Alerts.PlatformConfirm
    property bool accepted: false

    anchors.centerIn: parent
    width: Math.min(420, dlg.parent.width - 48)
    modal: true
    closePolicy: Popup.CloseOnEscape
    Component.onCompleted: open()

    header: Label {
        Accessible.role: Accessible.Heading
        Accessible.name: text
        text: dlg.dialogTitle
        padding: 24
        bottomPadding: 8
        horizontalAlignment: dlg.platformStyle ? Text.AlignHCenter : Text.AlignLeft
        font.bold: true
        font.pixelSize: dlg.platformStyle ? 17 : 20
        color: AppStateNotifier.themeData.dialogTitle
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    contentItem: ScrollView {
        implicitHeight: dlg.message.length > 0 ? Math.min(contentHeight, dlg.parent.height * 0.6) : 0
        clip: true
        Label {
            width: dlg.availableWidth
            text: dlg.message
            visible: text.length > 0
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            horizontalAlignment: dlg.platformStyle ? Text.AlignHCenter : Text.AlignLeft
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        RowLayout {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: dlg.platformStyle ? undefined : parent.right
            anchors.horizontalCenter: dlg.platformStyle ? parent.horizontalCenter : undefined
            anchors.rightMargin: 8
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                text: "Cancelar"
                font.capitalization: Font.MixedCase
                Material.foreground: MyColors.primary
                visible: dlg.confirm
                flat: true
                onClicked: dlg.reject()
            }
            Button {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                Accessible.name: text
                text: "Ok"
                font.capitalization: Font.MixedCase
                Material.foreground: MyColors.primary
                flat: true
                onClicked: dlg.accept()
            }
        }
    }

    onAccepted: dlg.accepted = true
    onClosed: {
        Alerts.dialogClosed(dlg.dialogId, dlg.accepted)
        dlg.destroy()
    }
}

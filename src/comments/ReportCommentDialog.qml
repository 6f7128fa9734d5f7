pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// Reports another person's comment or reply with one of the fixed reasons,
// the first chosen to begin with. A tap outside does not close it.
Dialog {
    id: dialog
    required property CommentThreadModel thread
    property real windowHeight: parent ? parent.height : 600

    objectName: "reportDialog"
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 48)
    modal: true
    closePolicy: Popup.CloseOnEscape
    visible: thread.reportOpen
    onClosed: thread.cancelReport()

    background: Rectangle {
        radius: 20
        color: AppStateNotifier.themeData.background
    }
    header: Label {
        text: "Opções de relatório"
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 8
        font: TextStyles.subhead.font
        color: TextStyles.subhead.color
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    contentItem: ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppStateNotifier.themeData.divider
        }
        ListView {
            objectName: "reportReasons"
            focus: true
            Layout.fillWidth: true
            implicitHeight: Math.min(contentHeight, dialog.windowHeight * 0.4)
            clip: true
            model: dialog.thread.reportReasons
            currentIndex: dialog.thread.reportReason
            keyNavigationEnabled: true
            delegate: RadioDelegate {
                required property int index
                required property string modelData
                width: ListView.view.width
                text: modelData
                checked: index === dialog.thread.reportReason
                focusPolicy: Qt.StrongFocus
                Accessible.name: text
                Accessible.onPressAction: dialog.thread.reportReason = index
                Keys.onReturnPressed: dialog.thread.reportReason = index
                onClicked: dialog.thread.reportReason = index
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            FocusRing { shown: parent.visualFocus }
            objectName: "reportCancel"
            text: "Cancelar"
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: MyColors.primary
            Accessible.name: text
            Accessible.onPressAction: dialog.thread.cancelReport()
            Keys.onReturnPressed: dialog.thread.cancelReport()
            onClicked: dialog.thread.cancelReport()
        }
        Button {
            FocusRing { shown: parent.visualFocus }
            objectName: "reportOk"
            text: "Ok"
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: MyColors.primary
            Layout.rightMargin: 8
            Accessible.name: text
            Accessible.onPressAction: dialog.thread.confirmReport()
            Keys.onReturnPressed: dialog.thread.confirmReport()
            onClicked: dialog.thread.confirmReport()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// What the window waits for, made over the window by DialogHost the first time something waits.
Popup {
    id: progress
    property string text
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    contentItem: RowLayout {
        spacing: 15
        // A busy dialog says what it waits for.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: progress.text
        BusyIndicator { running: progress.visible; Accessible.ignored: true }
        Label {
            Accessible.ignored: true
            text: progress.text
            font.bold: true
            font.pixelSize: 16
            textFormat: Text.PlainText
            Layout.maximumWidth: progress.parent.width - 160
            wrapMode: Text.Wrap
        }
    }
}

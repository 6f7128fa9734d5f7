import QtQuick
import QtQuick.Layouts
import Tonvela

// Shown while the preferences are being read.
Rectangle {
    color: "black"
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            text: "Tonvela"
            font.family: "serif"
            font.bold: true
            font.pixelSize: 30
            color: "white"
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            text: "Processando ... Por favor aguarde..."
            font: TextStyles.body1.font
            color: "#9e9e9e"
        }
        Spinner {
            Layout.alignment: Qt.AlignHCenter
        }
    }
}

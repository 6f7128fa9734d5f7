import QtQuick
import QtQuick.Controls
import Tonvela

// The body of a tab whose page has not been built yet.
Item {
    property string title
    Label {
        anchors.centerIn: parent
        text: parent.title
        font: TextStyles.medium.font
        color: TextStyles.medium.color
    }
}

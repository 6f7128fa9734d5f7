import QtQuick
import Tonvela

// One glyph of the Material Icons font.
Text {
    property string glyph
    property real size: 24
    text: glyph
    font.family: Icons.fontFamily
    font.pixelSize: size
    color: AppStateNotifier.themeData.icon
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}

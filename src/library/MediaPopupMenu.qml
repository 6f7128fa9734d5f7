import QtQuick
import QtQuick.Controls
import Tonvela

// The three-dot menu of a media tile. What it offers depends on where it is
// shown: the downloads screen sets `downloadsFlag`, a playlist entry sets
// `playlistFlag` and `playlistId`. `address`, `lyrics` and `chord` are the key
// a download takes (the player passes the key being played).
ToolButton {
    id: menuButton
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing { shown: parent.visualFocus }
    property var item
    property bool downloadsFlag: false
    property bool playlistFlag: false
    property int playlistId: 0
    property string address: item ? item.streamUrl : ""
    property string lyrics: item ? item.lyrics : ""
    property string chord: item ? item.chord : ""
    property color glyphColor: "grey"

    Accessible.name: "Mais opções"
    contentItem: Icon {
        glyph: Icons.moreVert
        size: 22
        color: menuButton.glyphColor
    }
}

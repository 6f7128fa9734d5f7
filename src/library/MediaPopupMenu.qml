// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Tonvela

// The three-dot menu of a media tile. What it offers depends on where it is
// shown: the downloads screen sets `downloadsFlag`, a playlist entry sets
// `playlistFlag` and `playlistId`. `address`, `lyrics` and `chord` are the key
// a download takes (the player passes the key being played).
ToolButton {
    id: menuButton
    objectName: "mediaMenuButton"
    property var item
    property bool downloadsFlag: false
    property bool playlistFlag: false
    property int playlistId: 0
    property string address: item ? item.streamUrl : ""
    property string lyrics: item ? item.lyrics : ""
    property string chord: item ? item.chord : ""
    property color glyphColor: "grey"
    // Worked out afresh each time the menu opens.
    property var entries: []

    Accessible.name: "Mais opções"
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing { shown: parent.visualFocus }
    ToolTip.visible: hovered
    ToolTip.text: "Mais opções"
    ToolTip.delay: 600
    contentItem: Icon {
        glyph: Icons.moreVert
        size: 22
        color: menuButton.glyphColor
    }

    onClicked: {
        if (!item)
            return
        entries = MediaMenuActions.entries(item, downloadsFlag, playlistFlag)
        menuLoader.active = true
        if (menu)
            menu.popup(menuButton, 0, menuButton.height)
    }

    function choose(entry: string) {
        if (menu)
            menu.close()
        if (entry === "Compartilhar")
            ShareFile.shareFile(menuButton.item)
        else
            MediaMenuActions.choose(entry, menuButton.item, menuButton.playlistId, menuButton.address,
                                    menuButton.lyrics, menuButton.chord)
    }

    // Made on first use: a list shows many of these buttons. Named by file and held
    // untyped, so the menu and its items are compiled only when a menu first opens.
    Loader {
        id: menuLoader
        active: false
        source: "MediaMenu.qml"
        onLoaded: item.button = menuButton
    }
    readonly property var menu: menuLoader.item
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The live player ("/livetvplayer"): the broadcast on screen, its title, and
// the other broadcasts in a grid, any of which plays in place.
RoutePage {
    title: "Ao vivo"
    id: page
    objectName: "LiveTVPlayer"

    readonly property bool onTop: StackView.status === StackView.Active
    property bool fullScreen: false
    property int windowVisibilityBefore: Window.Windowed
    readonly property var current: screenState.currentStream

    LiveTVPlayerState {
        id: screenState
        objectName: "liveTVPlayerState"
        arguments: page.routeArguments
    }

    function toggleFullScreen() {
        const w = page.Window.window
        if (!fullScreen) {
            windowVisibilityBefore = w ? w.visibility : Window.Windowed
            if (w)
                w.visibility = Window.FullScreen
            fullScreen = true
        } else {
            if (w)
                w.visibility = windowVisibilityBefore === Window.FullScreen ? Window.Windowed : windowVisibilityBefore
            fullScreen = false
        }
    }
    onOnTopChanged: if (!onTop) screenState.pauseVideo()
    Component.onDestruction: if (fullScreen) toggleFullScreen()

    StackView.onActivated: forceActiveFocus()
    Shortcut { sequence: "Space"; enabled: page.onTop && screenState.output !== null; onActivated: screenState.output.togglePlay() }
    Shortcut { sequence: "F"; enabled: page.onTop && screenState.videoArea === "output"; onActivated: page.toggleFullScreen() }
    Shortcut { sequence: "Esc"; enabled: page.onTop && page.fullScreen; onActivated: page.toggleFullScreen() }

    VideoArea {
        id: videoArea
        objectName: "videoArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: page.fullScreen ? page.height : 270
        z: 1
        screenState: screenState
        coverPhoto: page.current ? page.current.coverPhoto : ""
        fullScreen: page.fullScreen
        onFullScreenToggled: page.toggleFullScreen()

        // No title bar here: the way back sits on the video.
        GlyphButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.top: parent.top
            visible: !page.fullScreen
            focusPolicy: Qt.StrongFocus
            glyph: Icons.arrowBack
            name: "Voltar"
            onClicked: Navigator.pop(undefined)
        }
    }

    ColumnLayout {
        id: info
        objectName: "infoBlock"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: videoArea.bottom
        visible: !page.fullScreen
        spacing: 0
        Text {
            objectName: "liveTitle"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            Layout.margins: 12
            text: page.current ? page.current.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
            font.pixelSize: 18
            font.bold: true
            color: AppStateNotifier.themeData.text
        }
        BannerSlot { Layout.fillWidth: true }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppStateNotifier.themeData.divider }
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Layout.fillWidth: true
            Layout.margins: 8
            horizontalAlignment: Text.AlignRight
            text: "LIVE Playlist"
            font.pixelSize: 15
            color: "#263238"
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppStateNotifier.themeData.divider }
    }

    EmptyListScreen {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: info.bottom
        anchors.bottom: parent.bottom
        visible: !page.fullScreen && screenState.relatedItems.length === 0
    }
    GridView {
        id: grid
        objectName: "liveGrid"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: info.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 8
        visible: !page.fullScreen && screenState.relatedItems.length > 0
        clip: true
        // One Tab stop; the arrows move between the channels, Enter plays one here.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        function playCurrent() {
            if (currentIndex >= 0)
                screenState.playVideoItem(currentIndex)
        }
        Keys.onReturnPressed: playCurrent()
        Keys.onEnterPressed: playCurrent()
        Keys.onSpacePressed: playCurrent()
        onActiveFocusChanged: if (activeFocus && count > 0 && currentIndex < 0) currentIndex = 0
        cellWidth: width / 2
        cellHeight: cellWidth / 1.2
        model: screenState.relatedItems
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            LiveTvItemTile {
                anchors.fill: parent
                anchors.margins: 4
                height: parent.height - 8
                stream: cell.modelData
                onTapped: screenState.playVideoItem(cell.index)
                // The grid hands its focus to the current cell.
                FocusRing { shown: cell.activeFocus }
            }
        }
        ScrollBar.vertical: ScrollBar {}
    }
}

// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The media video player ("/videoplayer"): the video, the information block
// with its description panel and action bar, and the related videos, any of
// which plays in place.
RoutePage {
    title: "Vídeo"
    id: page
    objectName: "VideoPlayer"

    readonly property bool onTop: StackView.status === StackView.Active
    property bool fullScreen: false
    property int windowVisibilityBefore: Window.Windowed
    readonly property var current: screenState.currentVideo

    VideoPlayerState {
        id: screenState
        objectName: "videoPlayerState"
        arguments: page.routeArguments
    }
    // The counters of the item the screen opened with; the action bar points them at the item on screen.
    MediaPlayerModel {
        id: screenCounters
    }
    Component.onCompleted: screenCounters.setMediaLikesCommentsCount(page.current)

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
    // Covered by another screen (comments, playlists): the video waits.
    onOnTopChanged: if (!onTop) screenState.pauseVideo()
    Component.onDestruction: if (fullScreen) toggleFullScreen()

    StackView.onActivated: forceActiveFocus()
    readonly property bool keysEnabled: onTop && screenState.output !== null
    Shortcut { sequence: "Space"; enabled: page.keysEnabled; onActivated: screenState.output.togglePlay() }
    Shortcut { sequence: "F"; enabled: page.onTop && screenState.videoArea === "output"; onActivated: page.toggleFullScreen() }
    Shortcut { sequence: "Esc"; enabled: page.onTop && page.fullScreen; onActivated: page.toggleFullScreen() }
    Shortcut { sequence: "Left"; enabled: page.keysEnabled; onActivated: screenState.output.seekTo(screenState.output.position - 5000) }
    Shortcut { sequence: "Right"; enabled: page.keysEnabled; onActivated: screenState.output.seekTo(screenState.output.position + 5000) }

    header: ToolBar {
        visible: !page.fullScreen
        RowLayout {
            anchors.fill: parent
            GlyphButton {
                objectName: "backButton"
                focusPolicy: Qt.StrongFocus
                glyph: Icons.arrowBack
                glyphColor: AppStateNotifier.themeData.icon
                name: "Voltar"
                onClicked: Navigator.pop(undefined)
            }
            Label {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: page.current ? page.current.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 17
                font.bold: true
            }
        }
    }

    VideoArea {
        id: videoArea
        objectName: "videoArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: page.fullScreen ? page.height : 350
        z: 1
        screenState: screenState
        coverPhoto: page.current ? page.current.coverPhoto : ""
        fullScreen: page.fullScreen
        onFullScreenToggled: page.toggleFullScreen()
    }

    ListView {
        id: related
        objectName: "relatedList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: videoArea.bottom
        anchors.bottom: banner.top
        visible: !page.fullScreen
        clip: true
        activeFocusOnTab: true
        model: screenState.relatedItems
        header: infoBlock
        footer: screenState.relatedItems.length === 0 ? emptyFooter : null
        delegate: VideoItemTile {
            required property var modelData
            required property int index
            width: ListView.view.width
            item: modelData
            onTapped: screenState.playVideoItem(index)
        }
        ScrollBar.vertical: ScrollBar {}
    }

    Component {
        id: emptyFooter
        EmptyListScreen {
            width: related.width
            height: Math.max(120, related.height - (related.headerItem ? related.headerItem.height : 0))
        }
    }

    Component {
        id: infoBlock
        ColumnLayout {
            id: info
            objectName: "infoBlock"
            width: related.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.topMargin: 8
                Text {
                    id: title
                    objectName: "videoTitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: page.current ? page.current.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                    font.pixelSize: 18
                    font.bold: true
                    color: AppStateNotifier.themeData.text
                    TapHandler { onTapped: screenState.togglePanel1() }
                }
                GlyphButton {
                    objectName: "descriptionToggle"
                    focusPolicy: Qt.StrongFocus
                    glyph: "\ue5cf"
                    glyphColor: AppStateNotifier.themeData.icon
                    name: screenState.descriptionOpen ? "Ocultar descrição" : "Mostrar descrição"
                    rotation: screenState.descriptionOpen ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 200 } }
                    onClicked: screenState.togglePanel1()
                }
            }
            Item {
                objectName: "descriptionPanel"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.preferredHeight: screenState.descriptionOpen ? description.implicitHeight : 0
                Behavior on Layout.preferredHeight { NumberAnimation { duration: 200 } }
                clip: true
                Text {
                    id: description
                    objectName: "videoDescription"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    visible: parent.height > 0
                    text: page.current ? page.current.description : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 5
                    font.pixelSize: 17
                    color: "#263238"
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.topMargin: 6; height: 1; color: AppStateNotifier.themeData.divider }
            // Made afresh for every item on screen.
            Loader {
                id: barLoader
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                sourceComponent: actionBar
                Connections {
                    target: screenState
                    function onCurrentChanged() {
                        barLoader.active = false
                        barLoader.active = true
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: AppStateNotifier.themeData.divider }
        }
    }
    Component {
        id: actionBar
        VideoActionBar {
            counters: screenCounters
            item: page.current
        }
    }

    BannerSlot {
        id: banner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !page.fullScreen
        height: visible ? implicitHeight : 0
    }
}

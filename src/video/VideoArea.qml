import QtQuick
import QtQuick.Controls
import QtMultimedia
import Tonvela

// The video area of a video screen, by the kind of entry on screen: the video
// output (spinner until it exists, the cover until the first frame, its error
// view), the YouTube area, the text "Não suportado", or nothing.
Rectangle {
    id: area
    property VideoScreenState screenState
    property string coverPhoto
    property bool fullScreen: false
    signal fullScreenToggled()

    readonly property VideoController output: screenState ? screenState.output : null
    readonly property string kind: screenState ? screenState.videoArea : "none"

    color: "black"
    clip: true

    // The output's frames, in a 16:9 frame, scaled to fill it.
    Item {
        id: frame
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * 16 / 9)
        height: width * 9 / 16
        visible: area.kind === "output"

        VideoOutput {
            id: surface
            objectName: "videoSurface"
            anchors.fill: parent
            fillMode: VideoOutput.PreserveAspectCrop
            Component.onCompleted: if (area.screenState) area.screenState.surface = surface
        }
        CachedImage {
            objectName: "videoPlaceholder"
            anchors.fill: parent
            source: area.coverPhoto
            visible: area.output !== null && !area.output.hasFrame && area.output.errorText.length === 0
        }
    }
    Spinner {
        objectName: "videoSpinner"
        anchors.centerIn: parent
        visible: area.kind === "output" && (area.output === null || area.output.loading)
                 && !(area.output && area.output.errorText.length > 0)
    }
    Column {
        objectName: "videoError"
        anchors.centerIn: parent
        spacing: 8
        visible: area.kind === "output" && area.output !== null && area.output.errorText.length > 0
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue001"
            size: 40
            color: "grey"
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            text: area.output ? area.output.errorText : ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
        }
    }
    VideoControls {
        objectName: "videoControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: area.kind === "output"
        output: area.output
        fullScreen: area.fullScreen
        onFullScreenToggled: area.fullScreenToggled()
    }

    // YouTube entries: the embedded player, made afresh for each entry; where
    // the web engine cannot run, the cover and the way out to the browser.
    property url youtubePlayerSource: Qt.resolvedUrl("YoutubePlayer.qml")
    property bool youtubePlayerFailed: false
    readonly property bool youtubeEmbedded: kind === "youtube" && !youtubePlayerFailed
                                            && screenState.youtubeEmbeddable
    Item {
        objectName: "youtubeArea"
        anchors.fill: parent
        visible: area.kind === "youtube"

        Loader {
            id: youtubeLoader
            objectName: "youtubeLoader"
            anchors.fill: parent
            active: area.youtubeEmbedded
            source: area.youtubeEmbedded ? area.youtubePlayerSource : ""
            onStatusChanged: {
                if (status === Loader.Error) {
                    console.warn("youtube player unavailable =", youtubeLoader.source)
                    area.youtubePlayerFailed = true
                }
            }
            // The player's type stays unknown here: naming it would load the web engine.
            onLoaded: {
                item.screenState = area.screenState
                item.url = area.screenState.youtubeEmbedUrl
            }
        }
        Connections {
            target: area.screenState
            // A new entry gets a new player; the old one is destroyed, which releases its page.
            function onCurrentChanged() {
                if (!youtubeLoader.active)
                    return
                youtubeLoader.active = false
                youtubeLoader.active = Qt.binding(function () { return area.youtubeEmbedded })
            }
        }

        CachedImage {
            anchors.fill: parent
            visible: !youtubeLoader.active
            source: area.kind === "youtube" && !youtubeLoader.active ? area.coverPhoto : ""
            darken: 0.5
        }
        Button {
            objectName: "openYoutubeButton"
            anchors.centerIn: parent
            visible: !youtubeLoader.active
            focusPolicy: Qt.StrongFocus
            text: "Assistir no YouTube"
            Accessible.name: text
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: Qt.openUrlExternally(area.screenState.youtubeUrl)
            FocusRing { shown: parent.visualFocus }
        }
    }

    Text {
        objectName: "notSupported"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        visible: area.kind === "unsupported"
        text: "Não suportado"
        font.pixelSize: 18
        font.bold: true
        color: "white"
    }
}

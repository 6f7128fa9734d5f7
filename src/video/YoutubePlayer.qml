import QtQuick
import QtWebEngine
import Tonvela

// The embedded YouTube player: the embed page of one video. The only file that
// imports QtWebEngine, so the engine loads when the first YouTube item opens.
// A new player is made for every item; destroying it releases the page.
Item {
    id: player
    objectName: "youtubePlayer"
    // The view's own accessible node speaks for the page; this one names the player.
    Accessible.role: Accessible.Grouping
    Accessible.name: "Player do YouTube"

    property alias url: view.url
    // Asks this player to pause (a change of entry, a covered screen).
    property VideoScreenState screenState

    // The page's own <video> is what plays, on YouTube's page and the stand-in alike.
    function pause() {
        view.runJavaScript("document.querySelectorAll('video').forEach(function (v) { v.pause() })")
    }

    Connections {
        target: player.screenState
        function onPauseRequested() {
            player.pause()
        }
    }

    WebEngineView {
        id: view
        objectName: "youtubeView"
        anchors.fill: parent
        backgroundColor: "black"
        settings.playbackRequiresUserGesture: false
        settings.javascriptCanOpenWindows: false
        settings.localContentCanAccessFileUrls: false

        // The player stays on its video: links it offers open in the browser.
        onNavigationRequested: function (request) {
            if (request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation && request.isMainFrame) {
                Qt.openUrlExternally(request.url)
                request.action = WebEngineNavigationRequest.IgnoreRequest
            }
        }
        onNewWindowRequested: function (request) {
            Qt.openUrlExternally(request.requestedUrl)
        }
        onFullScreenRequested: function (request) {
            request.accept()
        }
        onRenderProcessTerminated: function (status, exitCode) {
            console.warn("youtube player render process ended =", status, exitCode)
        }
    }
}

import QtQuick
import Tonvela

Window {
    id: window

    // Set once the user confirmed leaving from the main window.
    property bool exitConfirmed: false
    readonly property bool starting: AppShell.firstScreen === ""
    readonly property bool running: content.item ? (content.item as AppContent).running : false

    title: "App"
    width: AppShell.windowGeometry.width > 0 ? AppShell.windowGeometry.width : AppShell.defaultWindowSize.width
    height: AppShell.windowGeometry.height > 0 ? AppShell.windowGeometry.height : AppShell.defaultWindowSize.height
    x: AppShell.windowGeometry.width > 0 ? AppShell.windowGeometry.x : (Screen.width - width) / 2
    y: AppShell.windowGeometry.width > 0 ? AppShell.windowGeometry.y : (Screen.height - height) / 2
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    color: AppStateNotifier.themeData.background

    // A theme the user picks fades in; the one read at start is simply there (a fade
    // from white then would redraw the whole window for its 200 ms, feed and all).
    Behavior on color {
        enabled: content.status === Loader.Ready
        ColorAnimation { duration: 200 }
    }

    // The window clips to itself, which draws nothing differently: with the feed's
    // clipped lists beside unclipped bars, every kind of drawing needed a second
    // pipeline (with and without a scissor), each one more GL program that a
    // software renderer compiles and keeps.
    contentItem.clip: true

    onClosing: close => {
        AppShell.saveWindowGeometry(window.x, window.y, window.width, window.height)
        // Closing the window is the back action of the main window: it asks first.
        if (!window.exitConfirmed && content.item && !(content.item as AppContent).allowClose())
            close.accepted = false
    }

    function leave() {
        window.exitConfirmed = true
        window.close()
    }

    // The first frame is the window's colour alone, so it draws nothing a shader has
    // to be compiled for; the spinner comes with the second, while the first screen
    // is chosen and the rest of the window loads.
    property bool firstFrameShown: false
    Loader {
        anchors.centerIn: parent
        active: window.firstFrameShown && (window.starting || content.status !== Loader.Ready)
        sourceComponent: Spinner { objectName: "startSpinner" }
    }

    // Made once the first frame is on screen, so it never delays it, and once the
    // render thread has the warm-up's drawing to do meanwhile.
    onFrameSwapped: if (!content.active) { warmUp.active = true; firstFrameShown = true }

    Loader {
        id: warmUp
        active: false
        sourceComponent: ShaderWarmUp {}
    }

    Connections {
        target: warmUp.item
        function onHandedOver() {
            content.active = true
        }
    }

    // Compiled on the type loader's thread while the first frame renders, so
    // only its objects are left to make once the frame is on screen.
    readonly property Component contentComponent: Qt.createComponent("AppContent.qml", Component.Asynchronous)

    Loader {
        id: content
        anchors.fill: parent
        active: false
        sourceComponent: window.contentComponent
        onLoaded: warmUp.active = false
    }

    Connections {
        target: content.item
        function onLeaveConfirmed() {
            window.leave()
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

ApplicationWindow {
    id: window

    // Set once the user confirmed leaving from the main window.
    property bool exitConfirmed: false

    title: "App"
    width: AppShell.windowGeometry.width > 0 ? AppShell.windowGeometry.width : 1100
    height: AppShell.windowGeometry.height > 0 ? AppShell.windowGeometry.height : 780
    x: AppShell.windowGeometry.width > 0 ? AppShell.windowGeometry.x : (Screen.width - width) / 2
    y: AppShell.windowGeometry.width > 0 ? AppShell.windowGeometry.y : (Screen.height - height) / 2
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    color: AppStateNotifier.themeData.background

    Material.theme: AppStateNotifier.themeIndex === 1 ? Material.Dark : Material.Light
    Material.primary: MyColors.primary
    Material.accent: MyColors.primary

    Behavior on color { ColorAnimation { duration: 200 } }

    readonly property bool starting: AppShell.firstScreen === ""
    readonly property bool running: !starting && !AppStateNotifier.isLoading

    onRunningChanged: {
        if (running && stack.depth === 0)
            stack.push(AppShell.firstScreen === "/home" ? Navigator.pageFor("/home")
                                                         : Qt.resolvedUrl("OnboardingPage.qml"),
                       { routeName: AppShell.firstScreen })
    }

    onClosing: close => {
        AppShell.saveWindowGeometry(window.x, window.y, window.width, window.height)
        if (window.exitConfirmed)
            return
        const home = stack.depth > 0 ? stack.get(0) : null
        // Closing the window is the back action of the main window: it asks first.
        if (home && home.routeName === "/home") {
            close.accepted = false
            home.requestExit()
        }
    }

    function leave() {
        window.exitConfirmed = true
        window.close()
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: window.starting
        running: visible
        Accessible.name: "Iniciando"
    }

    WaitingScreen {
        anchors.fill: parent
        visible: !window.starting && AppStateNotifier.isLoading
    }

    StackView {
        id: stack
        objectName: "mainStack"
        anchors.fill: parent
        visible: window.running
        focus: true

        Keys.onEscapePressed: event => {
            if (stack.depth > 1) {
                Navigator.pop(undefined)
                event.accepted = true
            }
        }
    }

    Connections {
        target: Navigator
        function onPushRequested(page: url, route: string, args: var, token: int) {
            stack.push(page, { routeName: route, routeArguments: args, navToken: token })
        }
        function onReplaceRequested(page: url, route: string, args: var) {
            stack.replace(null, page, { routeName: route, routeArguments: args })
        }
        function onPopRequested(result: var) {
            if (stack.depth <= 1)
                return
            const token = stack.currentItem.navToken
            stack.pop()
            if (token)
                Navigator.pageClosed(token, result)
        }
    }

    Connections {
        target: stack.depth > 0 ? stack.get(0) : null
        ignoreUnknownSignals: true
        function onExitAccepted() {
            window.leave()
        }
    }

    DialogHost {}
    ToastHost {}
}

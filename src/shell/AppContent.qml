pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tonvela

// Everything of the window but its first frame: loaded right after it, so the
// controls and their style never delay the window's appearance.
Item {
    id: content

    // The user confirmed leaving from the main window.
    signal leaveConfirmed()
    readonly property bool starting: AppShell.firstScreen === ""
    readonly property bool running: !starting && !AppStateNotifier.isLoading

    Material.theme: AppStateNotifier.themeIndex === 1 ? Material.Dark : Material.Light
    Material.primary: MyColors.primary
    Material.accent: MyColors.primary

    // Asks the main window before leaving; true when the window may close now.
    function allowClose(): bool {
        const home = stack.depth > 0 ? stack.get(0) as HomePage : null
        if (home) {
            home.requestExit()
            return false
        }
        return true
    }

    onRunningChanged: showFirstScreen()
    Component.onCompleted: showFirstScreen()

    function showFirstScreen() {
        if (running && stack.depth === 0)
            stack.push(AppShell.firstScreen === "/home" ? Navigator.pageFor("/home")
                                                         : Qt.resolvedUrl("OnboardingPage.qml"),
                       { routeName: AppShell.firstScreen })
    }

    // Made only while it shows: its serif title would load a font nothing else uses.
    // Named by file, so it is compiled only when it shows.
    Loader {
        anchors.fill: parent
        active: !content.starting && AppStateNotifier.isLoading
        source: "WaitingScreen.qml"
    }

    StackView {
        id: stack
        objectName: "mainStack"
        anchors.fill: parent
        visible: content.running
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
            const top = stack.currentItem as RoutePage
            const token = top ? top.navToken : 0
            const handedBack = result === undefined && top ? top.routeResult : result
            stack.pop()
            if (token)
                Navigator.pageClosed(token, handedBack)
        }
    }

    Connections {
        target: stack.depth > 0 ? stack.get(0) : null
        ignoreUnknownSignals: true
        function onExitAccepted() {
            content.leaveConfirmed()
        }
    }

    FocusFollower { window: content.Window.window }

    DialogHost { id: dialogs }
    ToastHost {}
    // Made, and compiled, on the first share: a dialog and its buttons cost memory and
    // compiling at every start. Held untyped: naming its type here would compile it
    // with this file.
    property var shareSheet: null
    Connections {
        target: ShareFile
        function onShareRequested(subject: string, text: string) {
            if (!content.shareSheet)
                content.shareSheet = dialogs.made("ShareSheet.qml", { objectName: "shareSheet" })
            if (content.shareSheet)
                content.shareSheet.show(subject, text)
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The main window: app bar, the selected tab's page, the mini player and the tab bar.
RoutePage {
    title: "Tonvela"
    id: root
    objectName: "HomePage"

    signal exitAccepted()
    function requestExit() { homeState.requestExit() }

    HomePageItemState {
        id: homeState
        onExitAccepted: root.exitAccepted()
    }

    readonly property var tabs: [
        { glyph: Icons.home, label: "Principal" },
        { glyph: Icons.libraryMusic, label: "Últimos Adicionados" },
        { glyph: Icons.playlistPlay, label: "Minhas Playlists" },
        { glyph: Icons.category, label: "Categorias" },
        { glyph: Icons.trendingUp, label: "Playbacks em Alta!" }
    ]

    Shortcut {
        sequence: "Ctrl+F"
        // Only while the main window is the screen in front.
        enabled: root.StackView.status === StackView.Active
        onActivated: Navigator.push("/search")
    }

    header: ToolBar {
        id: appBar
        height: 80
        background: Rectangle { color: "black" }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            spacing: 8

            RowLayout {
                id: userBlock
                Layout.preferredWidth: 300
                Layout.maximumWidth: 300
                Layout.fillHeight: true
                spacing: 8
                readonly property string displayName: AppStateNotifier.signedIn ? AppStateNotifier.userName : "Visitante"

                Rectangle {
                    width: 40
                    height: 40
                    radius: 20
                    color: "white"
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "avatarLetter"
                        anchors.centerIn: parent
                        text: AppStateNotifier.signedIn ? (AppStateNotifier.userName.length > 0 ? AppStateNotifier.userName.charAt(0) : "?") : "V"
                        color: "black"
                        font.pixelSize: 18
                        font.bold: true
                    }
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "userName"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 200
                    text: userBlock.displayName
                    color: "white"
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                ToolButton {
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: parent.visualFocus }
                    objectName: "signInOutButton"
                    Accessible.name: AppStateNotifier.signedIn ? "Sair" : "Entrar"
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name
                    contentItem: Icon { glyph: AppStateNotifier.signedIn ? Icons.logout : Icons.login; color: "white" }
                    onClicked: AppStateNotifier.signedIn ? homeState.showLogoutAlert() : Navigator.push("/login")
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Image {
                    objectName: "headerLogo"
                    anchors.centerIn: parent
                    // The width the logo is drawn for (logo_tonvela_250.png).
                    readonly property int usualWidth: 250
                    width: Math.min(usualWidth, parent.width)
                    height: parent.height - 16
                    fillMode: Image.PreserveAspectFit
                    // Decoded at the width shown, not the file's 1000 x 240 (the height never
                    // limits it), and only once that width is known: the size is set before
                    // the source, so the first decode is at the right size. Two bindings
                    // could set the source first, and an unset size decodes the file whole.
                    // At its usual width the file drawn for it is read while the
                    // page is made (a sixteenth of the pixels), so it comes in the page's first
                    // frame with the feed; at any other the large file is decoded on the
                    // picture thread.
                    readonly property int shownWidth: Math.ceil(width * Screen.devicePixelRatio)
                    function decodeAtShownWidth() {
                        if (shownWidth <= 0)
                            return
                        sourceSize.width = shownWidth
                        const usual = shownWidth === usualWidth
                        asynchronous = !usual
                        source = Img.get(usual ? "logo_tonvela_250.png" : "logo_tonvela.png")
                    }
                    onShownWidthChanged: decodeAtShownWidth()
                    Component.onCompleted: decodeAtShownWidth()
                    Accessible.name: "Tonvela"
                }
            }

            Repeater {
                model: [
                    { glyph: Icons.cloudDownload, name: "Downloads", route: "/downloader" },
                    { glyph: Icons.search, name: "Buscar", route: "/search" },
                    { glyph: Icons.accountCircle, name: "Conta", route: "aboutapp" }
                ]
                delegate: ToolButton {
                    id: action
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    FocusRing { shown: parent.visualFocus }
                    required property var modelData
                    Accessible.name: modelData.name
                    ToolTip.visible: hovered
                    ToolTip.text: modelData.name
                    contentItem: Icon { glyph: action.modelData.glyph; color: "white" }
                    onClicked: Navigator.push(modelData.route, modelData.route === "/downloader" ? ({ item: undefined, list: [] }) : undefined)
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            id: body
            objectName: "pageBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // A fresh page (and model) each time the tab changes. Named by file, so a start
            // compiles only the first tab's page and not the four others with it.
            source: ["DashboardScreen.qml", "AudioScreen.qml", "PlaylistsScreen.qml", "CategoriesScreen.qml",
                     "MediaScreen.qml"][homeState.pageIndex]
        }

        // The mini player sits between the page and the tab bar.
        Loader {
            id: miniPlayerSlot
            Layout.fillWidth: true
            // Made only while an item is loaded, and compiled the first time.
            active: AudioPlayerModel.hasCurrentMedia
            source: "MiniPlayer.qml"
            // Its keys act only while the main window is the page on top.
            Binding {
                target: miniPlayerSlot.item
                property: "keysEnabled"
                value: root.StackView.status === StackView.Active
                when: miniPlayerSlot.item !== null
            }
        }
    }

    footer: CurvedNavigationBar {
        objectName: "tabBar"
        items: root.tabs
        index: homeState.pageIndex
        readonly property color themed: AppStateNotifier.themeIndex === 1 ? "black" : "white"
        color: themed
        buttonBackgroundColor: themed
        backgroundColor: themed
        iconColor: AppStateNotifier.themeIndex === 1 ? "white" : "#333333"
        labelColor: AppStateNotifier.themeIndex === 1 ? "white" : "#333333"
        onTapped: i => {
            index = i
            homeState.selectTab(i)
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tonvela

// The downloads ("/downloader"): every downloaded or downloading item, newest
// first, filtered by title as the user types. Opened with an entry in its
// arguments, it starts that download first.
RoutePage {
    title: "Downloads"
    id: page
    objectName: "Downloader"

    DownloaderState {
        id: screenState
    }

    Component.onCompleted: screenState.open(page.routeArguments)
    StackView.onActivated: field.forceActiveFocus()

    header: ToolBar {
        height: 56
        background: Rectangle { color: AppStateNotifier.themeData.appBarBackground }
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 4
            ToolButton {
                Accessible.onPressAction: clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing { shown: parent.visualFocus }
                objectName: "backButton"
                Accessible.name: "Voltar"
                ToolTip.visible: hovered
                ToolTip.text: "Voltar"
                contentItem: Icon { glyph: Icons.arrowBack; color: AppStateNotifier.themeData.appBarForeground }
                onClicked: Navigator.pop(undefined)
            }
            TextField {
                id: field
                objectName: "filterField"
                Layout.fillWidth: true
                placeholderText: "Buscar Playback Baixado"
                placeholderTextColor: Qt.rgba(1, 1, 1, 0.7)
                color: AppStateNotifier.themeData.appBarForeground
                font.pixelSize: 16
                background: Item {}
                Material.accent: "white"
                Accessible.name: "Buscar Playback Baixado"
                onTextChanged: screenState.filter = text
            }
        }
    }

    ListView {
        id: list
        objectName: "downloadsList"
        anchors.fill: parent
        clip: true
        model: DownloadsModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: DownloadTile {
            width: ListView.view.width
            shown: screenState.matches(title, screenState.filter)
            onActivated: screenState.openEntry(entry)
            menuItem: finished ? screenState.mediaOf(entry) : undefined
        }
    }

    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "emptyDownloads"
        anchors.centerIn: parent
        visible: list.count === 0
        text: "Nenhum download"
        font.pixelSize: 15
        color: AppStateNotifier.themeData.text
    }
}

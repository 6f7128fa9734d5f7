import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Tonvela

// Search ("/search"): type, press Enter, page through what was found.
RoutePage {
    title: "Busca"
    id: page
    objectName: "SearchScreen"

    readonly property bool showClear: field.text.length > 2

    SearchModel {
        id: searchModel
    }

    header: CatalogueAppBar {
        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            focus: true
            placeholderText: "Buscar Playbacks no App."
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.7)
            color: "white"
            font.pixelSize: 16
            Accessible.name: "Buscar Playbacks no App."
            Material.accent: "white"
            onAccepted: searchModel.searchArticles(text)
            Component.onCompleted: forceActiveFocus()
        }
        ToolButton {
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { shown: parent.visualFocus }
            objectName: "clearButton"
            visible: page.showClear
            Accessible.name: "Limpar"
            ToolTip.visible: hovered
            ToolTip.text: "Limpar"
            contentItem: Icon { glyph: Icons.close; color: "white" }
            onClicked: {
                field.clear()
                searchModel.cancelSearch()
                field.forceActiveFocus()
            }
        }
    }

    // Searching.
    Column {
        objectName: "searchingState"
        anchors.centerIn: parent
        spacing: 16
        visible: searchModel.isSearching
        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 60
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Buscando Aguarde..."
            color: AppStateNotifier.themeData.text
            font.pixelSize: 15
        }
    }

    // Nothing found, or the search failed.
    Column {
        objectName: "notFoundState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 520)
        spacing: 12
        visible: !searchModel.isSearching && searchModel.hasError
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Ainda não temos essa."
            font.pixelSize: 15
            font.bold: true
            color: AppStateNotifier.themeData.text
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "contactText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "Não encontrou a Música no App?, Envie o nome da música e artista para " + searchModel.contactEmail
            color: AppStateNotifier.themeData.text
            font.pixelSize: 14
        }
    }

    RefreshableListView {
        id: results
        objectName: "searchResults"
        anchors.fill: parent
        visible: !searchModel.isSearching && !searchModel.hasError && !searchModel.isIdle
        pullDownEnabled: false
        pullUpEnabled: searchModel.canLoadMore
        controller: searchModel.refreshController
        model: searchModel.results
        onLoadMoreRequested: searchModel.fetchMoreSearch()
        delegate: ItemTile {
            width: ListView.view.width
            listModel: ListView.view.model
        }
    }

    Icon {
        objectName: "idleState"
        anchors.centerIn: parent
        visible: !searchModel.isSearching && !searchModel.hasError && searchModel.isIdle
        glyph: Icons.search
        size: 80
        color: "#9e9e9e"
    }
}

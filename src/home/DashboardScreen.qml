import QtQuick
import QtQuick.Controls
import Tonvela

// The home feed: categories, the latest and the trending tracks, then the
// user's playlists and favourites. One call loads it each time the tab opens.
Item {
    id: screen
    objectName: "DashboardScreen"

    DashboardModel {
        id: dashboardModel
    }
    FavouritesStrip {
        id: favourites
    }

    function onRetryClick() {
        dashboardModel.loadItems()
    }

    // Made only while shown: the feed is usually in before the screen is built.
    Loader {
        anchors.fill: parent
        active: dashboardModel.isLoading
        sourceComponent: ShimmerList {}
    }

    Loader {
        id: noItems
        anchors.fill: parent
        active: !dashboardModel.isLoading && dashboardModel.hasError
        sourceComponent: NoitemScreen {}
    }
    Connections {
        target: noItems.item as NoitemScreen
        function onRetry() { screen.onRetryClick() }
    }

    ScrollView {
        id: scroll
        objectName: "dashboardSections"
        anchors.fill: parent
        visible: !dashboardModel.isLoading && !dashboardModel.hasError
        contentWidth: availableWidth

        Column {
            width: scroll.availableWidth
            topPadding: 12
            bottomPadding: 12
            spacing: 15

            CategoryListView {
                objectName: "categoriesStrip"
                width: parent.width
                listModel: dashboardModel.categories
            }
            MediaListView {
                objectName: "latestStrip"
                width: parent.width
                title: "Últimos Adicionados"
                subtitle: "Novos Playbacks de todas as categorias"
                listModel: dashboardModel.latestAudios
            }
            MediaListView {
                objectName: "trendingStrip"
                width: parent.width
                title: "Playbacks em Alta!"
                subtitle: "Playbacks em Alta e Populares em Tonvela"
                listModel: dashboardModel.trendingAudios
            }
            // The user's playlists and favourites, following their models.
            PlaylistsListView {
                objectName: "playlistsStrip"
                width: parent.width
                playlists: PlaylistsModel.playlists
                limit: 10
            }
            MediaListView {
                objectName: "favouritesStrip"
                width: parent.width
                title: "Meus Favoritos"
                listModel: favourites.items
            }
            // The live channels; a tile opens the live player.
            LiveTvStrip {
                objectName: "liveStrip"
                width: parent.width
                streams: dashboardModel.liveStreams
            }
        }
    }
}

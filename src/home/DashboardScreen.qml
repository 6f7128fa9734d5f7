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

    // A strip's pictures are asked for once the strip comes into view: a start that
    // is not scrolled decodes and uploads only the covers it shows.
    readonly property bool stripsRevealed: latest.loadPictures && trending.loadPictures
                                           && playlistCards.loadPictures && favouriteCards.loadPictures
                                           && live.loadPictures
    function revealStrips() {
        const flick = scroll.contentItem as Flickable
        // Until the feed is in, its strips are short placeholders stacked at the top.
        if (!flick || stripsRevealed || dashboardModel.isLoading || dashboardModel.hasError)
            return
        // And until the column has sized them, they all sit at the top.
        for (let i = 0; i < sections.children.length; ++i) {
            const child = sections.children[i]
            if (child.visible && child.height <= 0)
                return
        }
        const bottom = flick.contentY + flick.height
        for (const strip of [latest, trending, playlistCards, favouriteCards, live]) {
            if (!strip.loadPictures && strip.y < bottom)
                strip.loadPictures = true
        }
    }
    // A moment after the feed is in, the strips below the fold make their cards and
    // every strip makes a few beyond its edge: a start makes only what its first frame shows.
    property bool settled: false
    // Pixels of cards a strip makes beyond its edge.
    readonly property int cardBuffer: settled ? 320 : 0
    Timer {
        interval: 300
        running: !screen.settled && !dashboardModel.isLoading && !dashboardModel.hasError
        onTriggered: screen.settled = true
    }
    // Sooner when the keyboard comes into the feed: Tab must find every strip's cards.
    Connections {
        target: screen.Window.window
        enabled: !screen.settled
        function onActiveFocusItemChanged() {
            for (let item = screen.Window.activeFocusItem; item; item = item.parent) {
                if (item === sections) {
                    screen.settled = true
                    return
                }
            }
        }
    }

    // Scrolling costs nothing once every strip has its pictures.
    Connections {
        target: scroll.contentItem as Flickable
        enabled: !screen.stripsRevealed
        function onContentYChanged() { screen.revealStrips() }
        function onHeightChanged() { screen.revealStrips() }
    }

    // Made only while shown: the feed is usually in before the screen is built. Both
    // are named by file, so a start that never shows them does not compile them.
    Loader {
        anchors.fill: parent
        active: dashboardModel.isLoading
        source: "ShimmerList.qml"
    }

    Loader {
        id: noItems
        anchors.fill: parent
        active: !dashboardModel.isLoading && dashboardModel.hasError
        source: "NoitemScreen.qml"
        // Untyped: naming the screen's type would compile it with this file.
        // qmllint disable type
        onLoaded: item.retry.connect(screen.onRetryClick)
        // qmllint enable type
    }

    ScrollView {
        id: scroll
        objectName: "dashboardSections"
        anchors.fill: parent
        visible: !dashboardModel.isLoading && !dashboardModel.hasError
        contentWidth: availableWidth

        Column {
            id: sections
            width: scroll.availableWidth
            topPadding: 12
            bottomPadding: 12
            spacing: 15
            onPositioningComplete: screen.revealStrips()

            CategoryListView {
                objectName: "categoriesStrip"
                width: parent.width
                listModel: dashboardModel.categories
                cardBuffer: screen.cardBuffer
            }
            MediaListView {
                id: latest
                loadCards: screen.settled || loadPictures
                cardBuffer: screen.cardBuffer
                objectName: "latestStrip"
                loadPictures: false
                width: parent.width
                title: "Últimos Adicionados"
                subtitle: "Novos Playbacks de todas as categorias"
                listModel: dashboardModel.latestAudios
            }
            MediaListView {
                id: trending
                loadCards: screen.settled || loadPictures
                cardBuffer: screen.cardBuffer
                objectName: "trendingStrip"
                loadPictures: false
                width: parent.width
                title: "Playbacks em Alta!"
                subtitle: "Playbacks em Alta e Populares em Tonvela"
                listModel: dashboardModel.trendingAudios
            }
            // The user's playlists and favourites, following their models.
            PlaylistsListView {
                id: playlistCards
                loadCards: screen.settled || loadPictures
                cardBuffer: screen.cardBuffer
                objectName: "playlistsStrip"
                loadPictures: false
                width: parent.width
                playlists: PlaylistsModel.playlists
                limit: 10
            }
            MediaListView {
                id: favouriteCards
                loadCards: screen.settled || loadPictures
                cardBuffer: screen.cardBuffer
                objectName: "favouritesStrip"
                loadPictures: false
                width: parent.width
                title: "Meus Favoritos"
                listModel: favourites.items
            }
            // The live channels; a tile opens the live player.
            LiveTvStrip {
                id: live
                loadCards: screen.settled || loadPictures
                cardBuffer: screen.cardBuffer
                objectName: "liveStrip"
                loadPictures: false
                width: parent.width
                streams: dashboardModel.liveStreams
            }
        }
    }
}

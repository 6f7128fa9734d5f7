import QtQuick
import Tonvela

// The "Playbacks em Alta!" tab: the trending items, page by page.
ListingScreen {
    objectName: "MediaScreen"
    headerText: "As Mais Cantadas"
    listing: MediaScreensModel {}
}

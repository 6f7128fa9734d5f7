import QtQuick
import Tonvela

// The "Últimos Adicionados" tab: the latest audio tracks, page by page.
ListingScreen {
    objectName: "AudioScreen"
    headerText: "Últimos Adicionados"
    listing: AudioScreensModel {}
}

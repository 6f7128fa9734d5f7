pragma Singleton
import QtQuick

// Code points of the Material Icons font used by the screens.
QtObject {
    readonly property string fontFamily: "Material Icons"
    readonly property string home: "\ue88a"
    readonly property string libraryMusic: "\ue030"
    readonly property string musicNote: "\ue405"
    readonly property string playlistPlay: "\ue05f"
    readonly property string category: "\ue574"
    readonly property string trendingUp: "\ue8e5"
    readonly property string cloudDownload: "\ue2c0"
    readonly property string search: "\ue8b6"
    readonly property string accountCircle: "\ue853"
    readonly property string login: "\ue890"
    readonly property string logout: "\ue879"
    readonly property string close: "\ue5cd"
    readonly property string arrowForward: "\ue5c8"
    readonly property string arrowBack: "\ue5c4"
    readonly property string play: "\ue037"
    readonly property string pause: "\ue034"
    readonly property string skipNext: "\ue044"
    readonly property string skipPrevious: "\ue045"
    readonly property string moreVert: "\ue5d4"
    readonly property string refresh: "\ue5d5"
    readonly property string wifiOff: "\ue648"
}

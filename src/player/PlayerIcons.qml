pragma Singleton
import QtQuick

// Code points of the Material Icons font used by the player screens.
QtObject {
    readonly property string fastRewind: "\ue020"
    readonly property string fastForward: "\ue01f"
    readonly property string playArrow: "\ue037"
    readonly property string pause: "\ue034"
    readonly property string settings: "\ue8b8"
    readonly property string repeat: "\ue040"
    readonly property string repeatOne: "\ue041"
    readonly property string remove: "\ue15b"
    readonly property string add: "\ue145"
    readonly property string alignLeft: "\ue236"
    readonly property string alignCenter: "\ue234"
    readonly property string alignRight: "\ue237"
    readonly property string arrowUpward: "\ue5d8"
    readonly property string arrowDownward: "\ue5db"
    readonly property string audiotrack: "\ue3a1"
    readonly property string playlistPlay: "\ue05f"
    readonly property string checkBox: "\ue834"
    readonly property string checkBoxBlank: "\ue835"
    readonly property string contentCopy: "\ue14d"
    readonly property string email: "\ue0be"
    readonly property string skipPrevious: "\ue045"
    readonly property string skipNext: "\ue044"
    readonly property string arrowBack: "\ue5c4"
}

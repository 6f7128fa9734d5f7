import QtQuick
import Tonvela

// Keeps the keyboard focus in sight: when Tab lands on an item scrolled out of
// view (a card's menu button at the far end of a strip, a strip below the
// fold), each list or page around it scrolls just enough to show it.
QtObject {
    id: follower
    property var window
    property real margin: 8

    readonly property Connections tracker: Connections {
        target: follower.window
        function onActiveFocusItemChanged() {
            follower.follow(follower.window.activeFocusItem)
        }
    }

    function follow(item) {
        // A control focused by the pointer is already where the user looks.
        if (!item || item.visualFocus === false)
            return
        // Innermost first: a strip scrolls its card in, then the page the strip.
        for (let p = item.parent; p; p = p.parent) {
            if (p instanceof Flickable)
                FocusKeys.scrollIntoView(item, p, follower.margin)
        }
    }
}

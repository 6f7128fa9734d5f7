import QtQuick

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
                scrollInto(item, p as Flickable)
        }
    }

    function scrollInto(item: Item, view: Flickable) {
        const r = item.mapToItem(view, 0, 0, item.width, item.height)
        const x = shifted(view.contentX, r.x, r.width, view.width,
                          view.originX - view.leftMargin,
                          view.originX + view.contentWidth + view.rightMargin - view.width)
        const y = shifted(view.contentY, r.y, r.height, view.height,
                          view.originY - view.topMargin,
                          view.originY + view.contentHeight + view.bottomMargin - view.height)
        if (x !== view.contentX)
            view.contentX = x
        if (y !== view.contentY)
            view.contentY = y
    }

    // The new scroll position along one axis; `start` is the item's offset in the view.
    function shifted(pos: real, start: real, size: real, length: real, least: real, most: real): real {
        let to = pos
        if (size <= length) {
            const m = Math.min(margin, (length - size) / 2)
            if (start < m)
                to = pos + start - m
            else if (start + size > length - m)
                to = pos + start + size - length + m
        } else if (start + size <= 0 || start >= length) {
            // Larger than the view (a long text field): only when wholly out of it.
            to = pos + start
        }
        return Math.max(least, Math.min(to, Math.max(least, most)))
    }
}

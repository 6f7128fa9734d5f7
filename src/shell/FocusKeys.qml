pragma Singleton
import QtQuick

// Whether the focused control wants a key itself, so that the page-wide
// shortcuts (Space plays or pauses, the arrows seek) leave it alone; and how
// focus moves out of a list and scrolls into sight.
QtObject {
    function isTextEntry(item): bool {
        return item instanceof TextInput || item instanceof TextEdit
    }
    // A list hands its focus to its current row: look up the parents.
    function isList(item): bool {
        for (let i = item; i !== null; i = i.parent) {
            if (i instanceof ListView || i instanceof GridView)
                return true
        }
        return false
    }
    // By their properties: instanceof does not see the style's button and
    // slider types as the templates they derive from.
    function isButton(item): bool {
        return item !== null && ("autoRepeat" in item) && ("checkable" in item)
    }
    function isSlider(item): bool {
        return item !== null && ("stepSize" in item) && ("snapMode" in item)
    }
    function takesSpace(item): bool {
        return item !== null && (isButton(item) || isList(item) || isTextEntry(item))
    }
    function takesArrows(item): bool {
        return item !== null && (isList(item) || isTextEntry(item) || isSlider(item)
                                 || item.objectName.startsWith("tab_"))
    }

    // Shift+Tab from a list's current row leaves the list: stepping back inside
    // it would reach the list, which hands the focus straight back to that row.
    // Untyped arguments: typed ones here crash Qt 6.4's qmllint over the module.
    function backtabOut(event, view) {
        const backtab = event.key === Qt.Key_Backtab
            || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier))
        if (!backtab || !view)
            return
        let before = view.nextItemInFocusChain(false)
        for (let n = 0; before && n < 1000 && holds(view, before); ++n)
            before = before.nextItemInFocusChain(false)
        if (before)
            before.forceActiveFocus(Qt.BacktabFocusReason)
        event.accepted = true
    }
    // Scrolls `view` (a Flickable around `item`) just enough to show the item, keeping
    // `margin` to the edge where it fits; one larger than the view only when wholly out.
    function scrollIntoView(item, view, margin) {
        const r = item.mapToItem(view, 0, 0, item.width, item.height)
        const x = shifted(view.contentX, r.x, r.width, view.width, margin,
                          view.originX - view.leftMargin,
                          view.originX + view.contentWidth + view.rightMargin - view.width)
        const y = shifted(view.contentY, r.y, r.height, view.height, margin,
                          view.originY - view.topMargin,
                          view.originY + view.contentHeight + view.bottomMargin - view.height)
        if (x !== view.contentX)
            view.contentX = x
        if (y !== view.contentY)
            view.contentY = y
    }
    // The new scroll position along one axis; `start` is the item's offset in the view.
    function shifted(pos, start, size, length, margin, least, most) {
        let to = pos
        if (size <= length) {
            const m = Math.min(margin, (length - size) / 2)
            if (start < m)
                to = pos + start - m
            else if (start + size > length - m)
                to = pos + start + size - length + m
        } else if (start + size <= 0 || start >= length) {
            to = pos + start
        }
        return Math.max(least, Math.min(to, Math.max(least, most)))
    }
    function holds(outer, item): bool {
        for (let i = item; i !== null; i = i.parent) {
            if (i === outer)
                return true
        }
        return false
    }
}

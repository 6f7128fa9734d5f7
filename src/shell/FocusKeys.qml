pragma Singleton
import QtQuick

// Whether the focused control wants a key itself, so that the page-wide
// shortcuts (Space plays or pauses, the arrows seek) leave it alone.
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
    function holds(outer, item): bool {
        for (let i = item; i !== null; i = i.parent) {
            if (i === outer)
                return true
        }
        return false
    }
}

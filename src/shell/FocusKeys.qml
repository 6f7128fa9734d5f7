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
}

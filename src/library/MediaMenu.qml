import QtQuick
import QtQuick.Controls
import QtQml.Models
import Tonvela

// The entries of a media tile's three-dot menu, as its button worked them out.
Menu {
    id: menu
    objectName: "mediaMenu"
    // The MediaPopupMenu that opened it; untyped, as that file names this one.
    property var button: null

    Instantiator {
        model: menu.button ? menu.button.entries : []
        delegate: MenuItem {
            required property string modelData
            objectName: "menuEntry_" + modelData
            text: modelData
            height: 48
            Accessible.name: text
            // qmllint disable type
            Accessible.onPressAction: menu.button.choose(modelData)
            onTriggered: menu.button.choose(modelData)
            // qmllint enable type
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}

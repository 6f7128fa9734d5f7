import QtQuick
import Tonvela

// Shows the dialogs the models ask for and reports when each one closes. The dialogs
// are named by file and compiled the first time one is asked for, not at every start
// (most sessions show none); nothing here names their types, which would compile them
// with this file.
Item {
    id: host
    anchors.fill: parent

    // Made the first time something waits.
    property var progress: null
    Component.onCompleted: Alerts.attachHost()

    // A dialog of that file (named relative to this one) over the window, or null.
    function made(file: string, properties: var): var {
        const component = Qt.createComponent(file)
        const object = component.createObject(host, properties)
        if (!object)
            console.warn(file, component.errorString())
        return object
    }

    Connections {
        target: Alerts
        function onDialogRequested(id: int, kind: int, title: string, message: string) {
            host.made("MessageDialog.qml", { dialogId: id, kind: kind, dialogTitle: title, message: message })
        }
        function onProgressRequested(text: string) {
            if (!host.progress)
                host.progress = host.made("ProgressDialog.qml", {})
            if (!host.progress)
                return
            host.progress.text = text
            host.progress.open()
        }
        function onProgressClosed() {
            if (host.progress)
                host.progress.close()
        }
    }
}

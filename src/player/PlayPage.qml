import QtQuick
import QtQuick.Controls
import Tonvela

// The full audio player ("/playerpage"). It shows what AudioPlayerModel holds;
// closing it leaves the audio playing. When the item is stopped it closes itself.
RoutePage {
    title: "Player"
    id: page
    objectName: "PlayPage"
    background: Rectangle { color: "black" }

    readonly property bool hasItem: AudioPlayerModel.hasCurrentMedia
    readonly property bool onTop: StackView.status === StackView.Active
    property alias body: body

    // The counters of the item on screen; they live as long as the page.
    MediaPlayerModel {
        id: counters
    }
    Component.onCompleted: {
        if (hasItem)
            counters.setMediaLikesCommentsCount(AudioPlayerModel.currentMedia)
    }

    function close() {
        if (onTop)
            Navigator.pop(undefined)
    }
    // Stopped while open (or opened with nothing loaded): close as soon as the page is on top.
    onHasItemChanged: if (!hasItem) close()
    onOnTopChanged: if (onTop && !hasItem) close()

    // Page-turner pedals and the keyboard.
    readonly property bool keysEnabled: onTop && hasItem && !body.dialogOpen
    Shortcut {
        sequence: "Space"
        enabled: page.keysEnabled && !FocusKeys.takesSpace(page.Window.activeFocusItem)
        onActivated: AudioPlayerModel.onPressed()
    }
    Shortcut {
        sequence: "Left"
        enabled: page.keysEnabled && !FocusKeys.takesArrows(page.Window.activeFocusItem)
        onActivated: AudioPlayerModel.seekBy(-5)
    }
    Shortcut {
        sequence: "Right"
        enabled: page.keysEnabled && !FocusKeys.takesArrows(page.Window.activeFocusItem)
        onActivated: AudioPlayerModel.seekBy(5)
    }
    Shortcut { sequence: "PgUp"; enabled: page.keysEnabled; onActivated: body.transport.skip(false) }
    Shortcut { sequence: "PgDown"; enabled: page.keysEnabled; onActivated: body.transport.skip(true) }

    // The practice keys; a text field (the count-in's bpm) keeps its own letters.
    readonly property bool letterKeys: page.keysEnabled && !FocusKeys.isTextEntry(page.Window.activeFocusItem)
    Shortcut { sequences: ["+", "="]; enabled: page.letterKeys; onActivated: AudioPlayerModel.stepKey(1) }
    Shortcut { sequences: ["-", "\u2212"]; enabled: page.letterKeys; onActivated: AudioPlayerModel.stepKey(-1) }
    Shortcut { sequence: "["; enabled: page.letterKeys; onActivated: AudioPlayerModel.rehearsal.tempoDown() }
    Shortcut { sequence: "]"; enabled: page.letterKeys; onActivated: AudioPlayerModel.rehearsal.tempoUp() }
    Shortcut { sequence: "A"; enabled: page.letterKeys; onActivated: AudioPlayerModel.rehearsal.markA() }
    Shortcut { sequence: "B"; enabled: page.letterKeys; onActivated: AudioPlayerModel.rehearsal.markB() }
    Shortcut { sequence: "L"; enabled: page.letterKeys; onActivated: AudioPlayerModel.rehearsal.clearLoop() }
    Shortcut { sequence: "C"; enabled: page.letterKeys; onActivated: AudioPlayerModel.rehearsal.countInAndPlay() }
    Shortcut {
        sequences: ["?", "Shift+?"]
        enabled: page.onTop && page.hasItem && !body.dialogOpen && !FocusKeys.isTextEntry(page.Window.activeFocusItem)
        onActivated: body.shortcutsSheet.open()
    }

    // The blurred cover behind the body.
    Item {
        anchors.fill: parent
        visible: page.hasItem
        CachedImage {
            id: cover
            anchors.fill: parent
            source: page.hasItem ? AudioPlayerModel.currentMedia.coverPhoto : ""
            blur: 10
            // No spinner or error mark behind the body: the background is decoration.
            visible: status === Image.Ready
        }
    }

    BuildPlayerBody {
        id: body
        objectName: "playerBody"
        anchors.fill: parent
        visible: page.hasItem
        counters: counters
        onBackRequested: page.close()
    }

    Rectangle {
        objectName: "cleaningUp"
        anchors.fill: parent
        color: "black"
        visible: !page.hasItem
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.centerIn: parent
            text: "Limpando recursos"
            color: "white"
            font.bold: true
            font.pixelSize: 18
        }
    }
}

import QtQuick
import QtQuick.Controls
import Tonvela

// A screen opened through a route.
Page {
    id: routePage
    property string routeName
    // Qt gives a page the role of a page tab, a control: its title is the
    // name a screen reader says for it, so every screen sets one.
    Accessible.name: title
    property var routeArguments
    property int navToken: 0
    // What the screen hands back when it is closed without a result of its own
    // (Esc, the system's back); undefined hands back nothing.
    property var routeResult: undefined

    // The screen in front takes the keyboard: Tab starts from its first
    // control, and nothing left focused on the screen behind acts on keys.
    focus: true
    StackView.onActivated: if (!routePage.activeFocus) routePage.forceActiveFocus()
    // Tab follows the order of the page's children, in which the page puts a
    // footer first: header, content, footer, as they are on screen.
    Component.onCompleted: {
        TabOrder.putBefore(header, contentItem)
        TabOrder.putAfter(footer, contentItem)
    }
}

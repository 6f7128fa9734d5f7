import QtQuick
import QtQuick.Controls

// A screen opened through a route.
Page {
    property string routeName
    property var routeArguments
    property int navToken: 0
    // What the screen hands back when it is closed without a result of its own
    // (Esc, the system's back); undefined hands back nothing.
    property var routeResult: undefined
}

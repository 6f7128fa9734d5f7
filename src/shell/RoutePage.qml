import QtQuick
import QtQuick.Controls

// A screen opened through a route.
Page {
    property string routeName
    property var routeArguments
    property int navToken: 0
}

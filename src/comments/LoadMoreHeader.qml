import QtQuick
import QtQuick.Controls
import Tonvela

// The first row of a thread while older rows exist: "Carregue mais", or an
// indicator while the older page loads. Made by the list as its header; the
// list sets `thread` and `width`.
Item {
    id: header
    property CommentThreadModel thread: null
    signal loadMoreRequested()

    readonly property bool shown: thread !== null && thread.hasMore
    height: shown ? 30 : 0
    visible: shown

    Button {
        id: loadMore
        objectName: "loadMoreButton"
        anchors.centerIn: parent
        height: 30
        visible: header.thread !== null && !header.thread.loadingMore
        text: "Carregue mais"
        font.capitalization: Font.MixedCase
        topInset: 0
        bottomInset: 0
        palette.buttonText: "white"
        Accessible.name: text
        Accessible.onPressAction: header.loadMoreRequested()
        Keys.onReturnPressed: header.loadMoreRequested()
        Keys.onEnterPressed: header.loadMoreRequested()
        onClicked: header.loadMoreRequested()
        background: Rectangle {
            radius: 20
            color: MyColors.primary
            border.width: loadMore.visualFocus ? 2 : 0
            border.color: AppStateNotifier.themeData.text
        }
    }
    BusyIndicator {
        objectName: "loadMoreBusy"
        anchors.centerIn: parent
        width: 24
        height: 24
        running: header.thread !== null && header.thread.loadingMore
        visible: running
    }
}

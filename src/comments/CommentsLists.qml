pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The rows of a thread in their three states: loading (an indicator), empty
// (the retry panel) and filled, with "Carregue mais" first while older rows
// exist. Serves the comments and the replies screens alike.
Item {
    id: lists
    required property CommentThreadModel thread
    property bool replyActions: true
    property alias view: list

    signal repliesRequested(int row)

    BusyIndicator {
        objectName: "threadLoading"
        anchors.centerIn: parent
        width: 32
        height: 32
        running: lists.thread.loading
        visible: running
    }

    // Loaded and empty: a tap anywhere loads again.
    AbstractButton {
        id: retry
        objectName: "retryPanel"
        visible: !lists.thread.loading && lists.thread.count === 0
        anchors.top: parent.top
        width: parent.width
        height: 200
        focusPolicy: Qt.StrongFocus
        text: "Nenhum comentário encontrado  nclique para tentar novamente"
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: lists.thread.loadComments()
        Keys.onReturnPressed: lists.thread.loadComments()
        Keys.onEnterPressed: lists.thread.loadComments()
        onClicked: lists.thread.loadComments()
        background: Rectangle {
            color: "transparent"
            border.width: retry.visualFocus ? 2 : 0
            border.color: MyColors.primary
        }
        contentItem: ColumnLayout {
            spacing: 8
            Item { Layout.fillHeight: true }
            Icon {
                Layout.alignment: Qt.AlignHCenter
                glyph: Icons.refresh
                size: 50
                color: "#F44336"
            }
            Label {
                Layout.fillWidth: true
                text: retry.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pointSize: 14
                Accessible.ignored: true
            }
            Item { Layout.fillHeight: true }
        }
    }

    LoadMoreHeaderSource { id: headerSource }
    // The header is made by the list: its size and model are set here.
    Binding {
        target: list.headerItem
        property: "width"
        value: list.width
    }
    Binding {
        target: list.headerItem
        property: "thread"
        value: lists.thread
    }
    Connections {
        target: list.headerItem as LoadMoreHeader
        function onLoadMoreRequested() {
            lists.stickToEnd = false
            followEnd.stop()
            list.offsetBeforeMore = list.contentY - list.originY
            lists.thread.loadMoreComments()
        }
    }

    ListView {
        id: list
        objectName: "threadList"
        anchors.fill: parent
        visible: !lists.thread.loading && lists.thread.count > 0
        clip: true
        model: lists.thread
        activeFocusOnTab: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Offset from the top when "Carregue mais" was pressed.
        property real offsetBeforeMore: 0

        header: headerSource.component

        delegate: Column {
            id: entry
            required property int index
            required property var commentId
            required property string authorName
            required property string initial
            required property string age
            required property string body
            required property bool own
            required property var replyCount
            width: list.width

            CommentsItem {
                objectName: "commentRow"
                width: parent.width
                index: entry.index
                commentId: entry.commentId
                authorName: entry.authorName
                initial: entry.initial
                age: entry.age
                body: entry.body
                own: entry.own
                replyCount: entry.replyCount
                replyActions: lists.replyActions
                signedIn: lists.thread.signedIn
                onRepliesRequested: lists.repliesRequested(entry.index)
                onEditRequested: lists.thread.showEditCommentAlert(entry.commentId, entry.index)
                onDeleteRequested: lists.thread.showDeleteCommentAlert(entry.commentId, entry.index)
                onReportRequested: lists.thread.showReportDialog(entry.commentId, entry.index)
            }
            Rectangle {
                width: parent.width
                height: 1
                color: "#E0E0E0"
                visible: entry.index < lists.thread.count - 1
            }
        }
    }

    // Once laid out, the newest row comes into view; rows that settle their
    // height just after (wrapped text) keep it there for a moment.
    Timer {
        id: toEnd
        interval: 50
        onTriggered: {
            list.positionViewAtEnd()
            lists.stickToEnd = true
            followEnd.restart()
        }
    }
    Timer {
        id: followEnd
        interval: 400
    }
    // The list keeps the rows on screen in place when rows go in above them;
    // here the offset from the top is what stays, once the rows are laid out.
    Timer {
        id: keepOffset
        interval: 0
        onTriggered: {
            list.forceLayout()
            if (list.offsetBeforeMore <= 0)
                list.positionViewAtBeginning()
            else
                list.contentY = list.originY + list.offsetBeforeMore
        }
    }
    // A view left at its end stays there when rows or the view change height
    // (the own-row actions after a sign-in, the composer growing).
    property bool stickToEnd: false
    Connections {
        target: list
        function onMovementEnded() {
            lists.stickToEnd = list.atYEnd
        }
        function onContentHeightChanged() {
            if (followEnd.running || lists.stickToEnd)
                list.positionViewAtEnd()
        }
        function onHeightChanged() {
            if (lists.stickToEnd)
                list.positionViewAtEnd()
        }
    }
    Connections {
        target: lists.thread
        function onScrollToEndRequested() {
            toEnd.restart()
        }
        function onOlderPageInserted(rows: int) {
            lists.stickToEnd = false
            followEnd.stop()
            keepOffset.restart()
        }
    }
}

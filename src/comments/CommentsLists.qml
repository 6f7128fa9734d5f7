import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The rows of a thread in their three states: loading (an indicator), empty
// (the retry panel) and filled, with "Carregue mais" first while older rows
// exist. Serves the comments and the replies screens alike. Not a bound
// component file: Qt 6.4 does not create a bound ListView header.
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

        header: Item {
            width: list.width
            height: lists.thread.hasMore ? 30 : 0
            visible: lists.thread.hasMore
            Button {
                id: loadMore
                objectName: "loadMoreButton"
                anchors.centerIn: parent
                height: 30
                visible: !lists.thread.loadingMore
                text: "Carregue mais"
                font.capitalization: Font.MixedCase
                topInset: 0
                bottomInset: 0
                Accessible.name: text
                Accessible.onPressAction: loadMore.clicked()
                Keys.onReturnPressed: loadMore.clicked()
                Keys.onEnterPressed: loadMore.clicked()
                background: Rectangle {
                    radius: 20
                    color: MyColors.primary
                    border.width: loadMore.visualFocus ? 2 : 0
                    border.color: AppStateNotifier.themeData.text
                }
                palette.buttonText: "white"
                onClicked: {
                    lists.stickToEnd = false
                    list.offsetBeforeMore = list.contentY - list.originY
                    lists.thread.loadMoreComments()
                }
            }
            BusyIndicator {
                objectName: "loadMoreBusy"
                anchors.centerIn: parent
                width: 24
                height: 24
                running: lists.thread.loadingMore
                visible: running
            }
        }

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
            list.forceLayout()
            list.contentY = list.originY + list.offsetBeforeMore
        }
    }
}

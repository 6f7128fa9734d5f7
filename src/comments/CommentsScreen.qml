import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The comment thread of one catalogue item ("/comments"). Leaving it by any
// means hands the item's comment count back to the screen that opened it.
RoutePage {
    title: "Comentários"
    id: page
    objectName: "CommentsScreen"
    routeResult: comments.totalCount

    CommentsModel {
        id: comments
        routeArguments: page.routeArguments
    }

    header: ThreadTitleBar {
        title: "Comentário"
        onBackRequested: comments.close()
    }

    // Keys (Esc closes the screen) reach the stack through the page in front.
    StackView.onActivated: forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CommentsMediaHeader {
            Layout.fillWidth: true
            title: comments.title
            coverPhoto: comments.coverPhoto
        }
        CommentsLists {
            id: lists
            Layout.fillWidth: true
            Layout.fillHeight: true
            thread: comments
            onRepliesRequested: row => comments.openReplies(row)
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppStateNotifier.themeData.divider
        }
        ThreadComposer {
            Layout.fillWidth: true
            thread: comments
            signInText: "Faça Login para comentar"
        }
    }

    EditCommentDialog { thread: comments }
    ReportCommentDialog { thread: comments }
}

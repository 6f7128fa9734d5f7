import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// The replies of one comment ("/replies"). Leaving it by any means hands the
// comment's reply count back to the row that opened it.
RoutePage {
    title: "Respostas"
    id: page
    objectName: "RepliesScreen"
    routeResult: replies.totalCount

    RepliesModel {
        id: replies
        routeArguments: page.routeArguments
    }

    header: ThreadTitleBar {
        title: "Respostas"
        onBackRequested: replies.close()
    }

    StackView.onActivated: forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { implicitHeight: 3 }
        CommentsLists {
            Layout.fillWidth: true
            Layout.fillHeight: true
            thread: replies
            replyActions: false
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppStateNotifier.themeData.divider
        }
        ThreadComposer {
            Layout.fillWidth: true
            thread: replies
            signInText: "Faça Login para Responder"
        }
    }

    EditCommentDialog { thread: replies }
    ReportCommentDialog { thread: replies }
}

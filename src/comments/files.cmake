list(APPEND TONVELA_SOURCES
    comments/CommentRecords.cpp comments/CommentRecords.h
    comments/CommentText.cpp comments/CommentText.h
    comments/CommentThreadModel.cpp comments/CommentThreadModel.h
    comments/CommentsModel.cpp comments/CommentsModel.h
    comments/RepliesModel.cpp comments/RepliesModel.h
)
list(APPEND TONVELA_QML_FILES
    comments/CommentsItem.qml
    comments/CommentsLists.qml
    comments/CommentsMediaHeader.qml
    comments/CommentsScreen.qml
    comments/EditCommentDialog.qml
    comments/LoadMoreHeader.qml
    comments/LoadMoreHeaderSource.qml
    comments/RepliesScreen.qml
    comments/ReportCommentDialog.qml
    comments/ThreadAction.qml
    comments/ThreadComposer.qml
    comments/ThreadTitleBar.qml
)

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tonvela

// One comment (or, with `replyActions` off, one reply): the author's initial,
// name and age, the text as plain text, and the row's actions.
Item {
    id: row
    required property int index
    required property var commentId
    required property string authorName
    required property string initial
    required property string age
    required property string body
    required property bool own
    required property var replyCount
    property bool replyActions: true
    property bool signedIn: false

    signal repliesRequested()
    signal editRequested()
    signal deleteRequested()
    signal reportRequested()

    implicitHeight: layout.implicitHeight + 24

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: "#BDBDBD"
            Accessible.ignored: true
            Text {
                anchors.centerIn: parent
                text: row.initial
                textFormat: Text.PlainText
                color: "black"
                font.pixelSize: 18
                font.weight: Font.Medium
                Accessible.ignored: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "authorName"
                    Layout.fillWidth: true
                    text: row.authorName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TextStyles.caption.font
                    color: TextStyles.caption.color
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Label {
                    objectName: "ageText"
                    text: row.age
                    textFormat: Text.PlainText
                    font: TextStyles.caption.font
                    color: TextStyles.caption.color
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // Other people's words: plain text only, never markup, links or pictures.
            Label {
                objectName: "commentBody"
                Layout.fillWidth: true
                text: row.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 10
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: TextStyles.subhead.font.family
                font.pixelSize: TextStyles.subhead.font.pixelSize
                font.weight: Font.Medium
                color: TextStyles.subhead.color
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                ThreadAction {
                    objectName: "replyButton"
                    visible: row.replyActions
                    text: "Responder"
                    bold: true
                    onClicked: row.repliesRequested()
                }
                ThreadAction {
                    objectName: "replyCount"
                    visible: row.replyActions && row.replyCount !== 0
                    text: String(row.replyCount)
                    name: row.replyCount + " Respostas"
                    bold: true
                    onClicked: row.repliesRequested()
                }
                ThreadAction {
                    objectName: "repliesLabel"
                    visible: row.replyActions && row.replyCount !== 0
                    text: "Respostas"
                    bold: true
                    onClicked: row.repliesRequested()
                }
                Item { Layout.fillWidth: true }
                ThreadAction {
                    objectName: "reportButton"
                    visible: !row.own && row.signedIn
                    glyph: Icons.report
                    name: "Denunciar"
                    color: "#F06292"
                    onClicked: row.reportRequested()
                }
                ThreadAction {
                    objectName: "editButton"
                    visible: row.own
                    glyph: Icons.edit
                    name: "Editar"
                    color: "#4FC3F7"
                    onClicked: row.editRequested()
                }
                ThreadAction {
                    objectName: "deleteButton"
                    visible: row.own
                    glyph: Icons.deleteForever
                    name: "Excluir"
                    color: "#F44336"
                    onClicked: row.deleteRequested()
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tonvela

// The row of sub-category choices, "Todos" first; the chosen one is bold and
// underlined. Choosing another reloads the category's items.
ListView {
    id: row
    objectName: "SubCategoriesNavHeader"
    // The CategoryMediaScreensModel.
    required property var screenModel

    height: 55
    orientation: ListView.Horizontal
    spacing: 8
    leftMargin: 8
    rightMargin: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: screenModel.subCategories
    ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

    delegate: Item {
        id: choice
        required property int index
        required property var categoryId
        required property string name
        readonly property bool selected: Number(categoryId) === Number(row.screenModel.selectedSubCategory)
        width: Math.max(label.implicitWidth + 24, 70)
        height: row.height
        Accessible.role: Accessible.RadioButton
        Accessible.name: name
        Accessible.checked: selected
        Accessible.onPressAction: row.screenModel.refreshPageOnCategorySelected(choice.categoryId)

        Text {
            id: label
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "subCategoryName"
            anchors.centerIn: parent
            text: choice.name
            textFormat: Text.PlainText
            font.family: "serif"
            font.pixelSize: 15
            font.bold: choice.selected
            color: AppStateNotifier.themeData.text
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            width: 70
            height: 2
            color: MyColors.primary
            visible: choice.selected
        }
        TapHandler {
            onTapped: row.screenModel.refreshPageOnCategorySelected(choice.categoryId)
        }
    }
}

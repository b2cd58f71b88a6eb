// Home's "Recent Activity" in the QML build: the heading, "View All Books"
// (to My Library) from three books on, and up to two cards.
import QtQuick
import QtQuick.Layouts
import Pagemoor.Controls
import "qrc:/pagemoor/library"

ColumnLayout {
    id: section
    signal focusMe(Item item)
    spacing: 16

    RowLayout {
        Layout.leftMargin: 33 + 14; Layout.rightMargin: 33 + 14
        Text {
            text: qsTr("Recent Activity")
            textFormat: Text.PlainText
            font.pixelSize: 32
            color: ControlsEnvironment.colors.PaletteBrightText
        }
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "viewAllBooks"
            visible: home.bookCount >= 3
            Layout.alignment: Qt.AlignBottom
            Layout.preferredWidth: 181; Layout.preferredHeight: 26
            title: qsTr("View All Books")
            textColor: ControlsEnvironment.colors.PaletteLinkText
            onAction: home.viewAllBooks()
        }
    }
    RowLayout {
        Layout.leftMargin: 33; Layout.rightMargin: 33
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: home.recentBooks
            delegate: RecentActivityBookCardView {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                row: index
                bookId: model.bookId
                title: model.title
                edition: model.edition
                kinds: model.kinds
                cover: model.cover
                downloadState: model.downloadState
                downloadProgress: model.progress
                readProgress: model.readProgress
                primaryTitle: model.primaryTitle
                primaryEnabled: model.primaryEnabled
                cardLabel: model.cardLabel
                onMenuRequested: (anchor) => {
                    optionsMenu.openAt(anchor)
                    home.showMenu(index)
                }
                onActiveFocusChanged: home.focusBook(activeFocus ? model.bookId : "")
            }
        }
        // A lone book keeps half the row.
        Item {
            visible: home.bookCount === 1
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
    }
    BookOptionsMenu {
        id: optionsMenu
        options: home.options
    }
}

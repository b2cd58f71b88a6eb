// The QML page of a library search's title matches: the heading, the
// number of results and a grid of the library's cards. Tab from the last
// card's options button leaves the page.
import QtQuick
import Pagemoor.Controls
import "qrc:/pagemoor/library"

Rectangle {
    id: page
    color: ControlsEnvironment.colors.PaletteAllOnes
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 24; y: 16
        width: page.width - 48
        spacing: 16
        Text {
            objectName: "titleHeading"
            text: qsTr("Title Results in My Library")
            font.family: "Roboto Slab"
            font.pixelSize: 24; font.weight: Font.DemiBold
            color: ControlsEnvironment.colors.PaletteBrightText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "titleCount"
            text: results.resultCountText(results.titleCount)
            font.pixelSize: 14; font.weight: Font.Medium
            color: ControlsEnvironment.colors.PaletteBrightText
        }
        Flow {
            objectName: "titleGrid"
            width: parent.width
            spacing: 16
            Repeater {
                model: results.titleMatches
                delegate: Item {
                    width: 238
                    height: card.height
                    LibraryBookCard {
                        id: card
                        objectName: "titleCard"
                        row: index
                        title: model.title
                        edition: model.edition
                        author: model.author
                        showAuthor: true
                        kinds: model.kinds
                        cover: model.cover
                        downloadState: model.downloadState
                        progress: model.progress
                        cardLabel: model.cardLabel
                        onPrimaryAction: results.openTitle(row)
                        onMenuRequested: (anchor) => {
                            optionsMenu.openAt(anchor)
                            results.showTitleMenu(row, anchor)
                        }
                        onFocusChange: (focused) => results.focusBook(focused ? model.bookId : "")
                        menuTabPress: function(forward) {
                            if (forward && index === results.titleCount - 1) {
                                results.tabOut()
                                return true
                            }
                            return false
                        }
                        HoverHandler {
                            onHoveredChanged: results.focusBook(hovered ? model.bookId : "")
                        }
                    }
                }
            }
        }
    }
    BookOptionsMenu {
        id: optionsMenu
        options: results.options
    }
}

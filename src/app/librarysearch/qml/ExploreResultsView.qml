// The QML titles page of a library search that also searched the
// catalogue: a lane of the library's books whose titles match and a lane of
// the catalogue's hits. Tab goes card by card (cover, then options) and on
// from the last title card into the catalogue lane; Tab from the last card
// of the page leaves it.
import QtQuick
import Pagemoor.Controls
import "qrc:/pagemoor/library"

Rectangle {
    id: page
    color: ControlsEnvironment.colors.PaletteTOCBackground
    implicitHeight: sections.implicitHeight + 24
    property alias titleLane: titleLane
    property alias exploreLane: exploreLane

    // The catalogue's lane comes a page at a time: when less than a lane's
    // width of titles lies beyond what it shows, the next page is asked for.
    function askForMore() {
        const flick = exploreLane.flickable
        if (results.exploreCount > 0 && results.exploreCount < results.exploreTotal
                && flick.contentX + 2 * flick.width >= flick.contentWidth)
            results.exploreNearEnd()
    }
    Connections {
        target: exploreLane.flickable
        function onContentXChanged() { page.askForMore() }
        function onWidthChanged() { page.askForMore() }
        function onContentWidthChanged() { page.askForMore() }
    }

    Column {
        id: sections
        x: 19; y: 12
        width: page.width - 38
        spacing: 20

        Column {
            objectName: "titleSection"
            visible: results.titleCount > 0
            width: parent.width
            spacing: 12
            Text {
                objectName: "titleHeading"
                text: qsTr("Title Results in My Library")
                font.pixelSize: 24; font.weight: Font.DemiBold
                color: ControlsEnvironment.colors.PaletteBrightText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "titleCount"
                text: results.resultCountText(results.titleCount)
                font.pixelSize: 14
                color: ControlsEnvironment.colors.PaletteBrightText
            }
            NavigableLane {
                id: titleLane
                objectName: "titleLane"
                width: parent.width
                height: implicitHeight
                Repeater {
                    model: results.titleMatches
                    delegate: LibraryBookCard {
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
                        onFocusChange: (focused) => {
                            results.focusBook(focused ? model.bookId : "")
                            if (focused)
                                titleLane.ensureVisible(this)
                        }
                        menuTabPress: function(forward) {
                            if (!forward || index !== results.titleCount - 1 || results.exploreCount > 0)
                                return false
                            results.tabOut()
                            return true
                        }
                        HoverHandler {
                            onHoveredChanged: results.focusBook(hovered ? model.bookId : "")
                        }
                    }
                }
            }
        }

        Column {
            objectName: "exploreSection"
            visible: results.exploreCount > 0
            width: parent.width
            spacing: 12
            Text {
                objectName: "exploreHeading"
                text: results.fill(qsTr("Results in %1"), results.exploreName)
                font.pixelSize: 24; font.weight: Font.DemiBold
                color: ControlsEnvironment.colors.PaletteBrightText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "exploreCount"
                text: results.resultCountText(results.exploreTotal)
                font.pixelSize: 14
                color: ControlsEnvironment.colors.PaletteBrightText
            }
            NavigableLane {
                id: exploreLane
                objectName: "exploreLane"
                width: parent.width
                height: implicitHeight
                Repeater {
                    id: exploreCards
                    // The card that takes the keyboard once its page has come.
                    property int pendingFocus: -1
                    model: results.exploreResults
                    onItemAdded: (index, item) => {
                        if (index === pendingFocus) {
                            pendingFocus = -1
                            item.focusCover()
                        }
                        page.askForMore()
                    }
                    delegate: Loader {
                        id: wrapper
                        objectName: "exploreCard"
                        readonly property int row: index
                        readonly property bool isLastResult: index === results.exploreCount - 1
                        readonly property var hit: model
                        sourceComponent: model.inLibrary ? libraryCard : catalogueCard
                        function focusCover() {
                            if (item)
                                item.focusCover()
                        }
                        function menuForwardTab() {
                            if (!isLastResult) {
                                exploreCards.itemAt(index + 1).focusCover()
                                return true
                            }
                            // The last title shown, with more to come: the
                            // keyboard goes on to the next once its page is here.
                            if (results.exploreCount < results.exploreTotal) {
                                exploreCards.pendingFocus = index + 1
                                results.exploreNearEnd()
                                return true
                            }
                            results.tabOut()
                            return true
                        }
                        function focused(focus) {
                            results.focusBook(focus && hit.inLibrary ? hit.fqid : "")
                            if (focus)
                                exploreLane.ensureVisible(wrapper)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: libraryCard
        LibraryBookCard {
            readonly property var hit: parent ? parent.hit : null
            row: parent ? parent.row : 0
            title: hit ? hit.libraryTitle : ""
            edition: hit ? hit.libraryEdition : ""
            author: hit ? hit.author : ""
            showAuthor: true
            kinds: hit ? hit.libraryKinds : []
            cover: hit ? hit.libraryCover : ""
            downloadState: hit ? hit.libraryState : ""
            progress: hit ? hit.libraryProgress : 0
            cardLabel: hit ? hit.libraryCardLabel : ""
            function focusCover() { requestFocusToCover = true }
            onPrimaryAction: results.exploreAction(row)
            onMenuRequested: (anchor) => {
                optionsMenu.openAt(anchor)
                results.showExploreMenu(row, anchor)
            }
            onFocusChange: (focus) => parent.focused(focus)
            menuTabPress: function(forward) { return forward ? parent.menuForwardTab() : false }
            HoverHandler {
                onHoveredChanged: results.focusBook(hovered && parent.hit ? parent.hit.fqid : "")
            }
        }
    }

    Component {
        id: catalogueCard
        Item {
            id: card
            readonly property var hit: parent ? parent.hit : null
            readonly property int row: parent ? parent.row : 0
            width: 220
            height: cardColumn.implicitHeight + 8
            function focusCover() { coverButton.requestFocus = true }
            Accessible.role: Accessible.Grouping
            Accessible.name: hit ? hit.title : ""

            Column {
                id: cardColumn
                width: 220
                spacing: 8
                SearchResultKeyboardButton {
                    id: coverButton
                    objectName: "exploreCover"
                    width: 220; height: 292
                    cornerRadius: 8
                    Accessible.name: card.hit ? card.hit.title : ""
                    onAction: results.exploreAction(card.row)
                    onFocusChange: (focus) => card.parent.focused(focus)
                    tabPress: function(direction) {
                        if (direction !== KeyboardTab.forward)
                            return false
                        if (!menuButton.visible)
                            return card.parent.menuForwardTab()
                        menuButton.requestFocus = true
                        return true
                    }
                    SearchExploreCoverView {
                        source: card.hit ? card.hit.cover : ""
                        coverWidth: 220; coverHeight: 292
                    }
                }
                Item {
                    width: 220; height: 40
                    ExploreResourceKindView {
                        x: 4
                        anchors.verticalCenter: parent.verticalCenter
                        labels: card.hit ? card.hit.kindLabels : []
                    }
                    ExploreCardMenuButton {
                        id: menuButton
                        objectName: "exploreMenuButton"
                        anchors.right: parent.right; anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        visible: card.hit ? card.hit.hasAction : false
                        actionTitle: card.hit ? card.hit.actionTitle : ""
                        onAction: results.exploreAction(card.row)
                        tabPress: function(direction) {
                            if (direction === KeyboardTab.backward) {
                                coverButton.requestFocus = true
                                return true
                            }
                            return card.parent.menuForwardTab()
                        }
                    }
                }
                Column {
                    x: 4; width: 212; spacing: 2
                    Text {
                        width: parent.width
                        text: card.hit ? card.hit.title : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 16; font.bold: true
                        color: ControlsEnvironment.colors.PaletteBrighterText
                        maximumLineCount: 2; wrapMode: Text.WordWrap; elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: card.hit ? card.hit.author : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ControlsEnvironment.colors.PaletteNormalText
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: card.hit ? card.hit.edition : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ControlsEnvironment.colors.PaletteNormalText
                        elide: Text.ElideRight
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

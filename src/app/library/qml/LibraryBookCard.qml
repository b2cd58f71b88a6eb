// One book of a QML shelf: the cover with its badge, the kinds and the
// options button, the title and the edition. Tab moves from the cover to
// the options button; a ring goes round the card while either has the focus.
import QtQuick

FocusScope {
    id: card
    property int row
    property string title
    property string edition
    // Search results name the author under the title; the shelves do not.
    property string author
    property bool showAuthor: false
    property var kinds: []
    property string cover
    property string downloadState
    property real progress
    property string cardLabel
    // Offered Tab from the options button (forward true); true: handled
    // there, false: the keyboard moves on.
    property var menuTabPress: null
    // Set to put the keyboard on the cover; it reads false again once done.
    property bool requestFocusToCover: false
    signal primaryAction()
    signal menuRequested(Item anchor)
    // The keyboard came into the card or left it.
    signal focusChange(bool focused)

    onActiveFocusChanged: focusChange(activeFocus)
    onRequestFocusToCoverChanged: {
        if (!requestFocusToCover)
            return
        coverView.forceActiveFocus(Qt.TabFocusReason)
        requestFocusToCover = false
    }

    width: 220
    height: column.implicitHeight + 8
    Accessible.role: Accessible.Grouping
    Accessible.name: cardLabel

    Column {
        id: column
        width: 220
        spacing: 8
        BookCoverView {
            id: coverView
            objectName: "cover"
            focus: true
            cardWidth: 220; cardHeight: 282
            source: card.cover
            downloadState: card.downloadState
            progress: card.progress
            label: card.cardLabel
            onActivated: card.primaryAction()
            KeyNavigation.tab: menuButton
        }
        Item {
            width: 220; height: 36
            ResourceKindView { x: 4; anchors.verticalCenter: parent.verticalCenter; kinds: card.kinds }
            BookMenuButton {
                id: menuButton
                objectName: "menuButton"
                anchors.right: parent.right; anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                onPressed: card.menuRequested(menuButton)
                KeyNavigation.backtab: coverView
                Keys.onTabPressed: (event) => {
                    event.accepted = card.menuTabPress ? card.menuTabPress(true) === true : false
                }
            }
        }
        Column {
            x: 4; width: 212; spacing: 2
            Text {
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 16; font.bold: true
                color: libraryColors.brighterText
                maximumLineCount: 2; wrapMode: Text.WordWrap; elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: card.edition.length > 0
                text: card.edition
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: libraryColors.normalText
                elide: Text.ElideRight
            }
            Text {
                objectName: "cardAuthor"
                width: parent.width
                visible: card.showAuthor && card.author.length > 0
                text: card.author
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: libraryColors.normalText
                elide: Text.ElideRight
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 8
        color: "transparent"
        border.width: card.activeFocus && accessibility.fullKeyboardAccessEnabled ? 3 : 0
        border.color: libraryColors.link
    }
}

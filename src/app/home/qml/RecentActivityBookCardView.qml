// One book of Home's recent activity in the QML build: its cover (a click
// is the primary action), its kinds and options button, its title and
// edition, how far it was read, and the primary button: "Continue
// Reading", "Download Book" or "Cancel Download".
import QtQuick
import QtQuick.Controls
import Pagemoor.Controls
import "qrc:/pagemoor/library"

FocusScope {
    id: card

    property int row
    property string bookId
    property string title
    property string edition
    property var kinds: []
    property string cover
    property string downloadState
    property real downloadProgress
    // 0 to 1, or undefined when the book was not read yet.
    property var readProgress
    property string primaryTitle
    property bool primaryEnabled: true
    property string cardLabel
    signal menuRequested(Item anchor)

    implicitHeight: Math.max(146, texts.implicitHeight) + 26

    Rectangle {
        anchors.fill: parent
        color: ControlsEnvironment.colors.PaletteAllOnes
    }

    Row {
        x: 13; y: 13
        width: parent.width - 26
        spacing: 13
        BookCoverView {
            id: coverView
            objectName: "recentCover"
            activeFocusOnTab: false
            cardWidth: 110; cardHeight: 146; iconSize: 18
            source: card.cover
            downloadState: card.downloadState
            progress: card.downloadProgress
            label: card.cardLabel
            onActivated: home.primaryAction(card.row)
            onShown: home.coverShown(card.bookId)
        }
        Column {
            id: texts
            width: parent.width - 123
            spacing: 6
            Item {
                width: parent.width; height: 32
                ResourceKindView { anchors.verticalCenter: parent.verticalCenter; kinds: card.kinds }
                BookMenuButton {
                    id: menuButton
                    objectName: "recentMenu"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onPressed: card.menuRequested(menuButton)
                }
            }
            Text {
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                maximumLineCount: 2; wrapMode: Text.WordWrap; elide: Text.ElideRight
                color: ControlsEnvironment.colors.PaletteBrightText
            }
            Text {
                width: parent.width
                visible: card.edition.length > 0
                text: card.edition
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: ControlsEnvironment.colors.PaletteBrightText
            }
            Column {
                visible: card.readProgress !== undefined && card.readProgress !== null
                width: Math.min(parent.width, 185)
                spacing: 4
                Text {
                    objectName: "recentProgress"
                    readonly property int percent: visible ? Math.round(card.readProgress * 100) : 0
                    text: qsTr("%1% read").arg(percent)
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: ControlsEnvironment.colors.PaletteBrightText
                }
                Rectangle {
                    width: parent.width; height: 6; radius: 3
                    color: ControlsEnvironment.colors.PaletteTOCBackground
                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, card.readProgress || 0)); height: parent.height
                        radius: 3
                        color: ControlsEnvironment.colors.PaletteBrandPrimary
                    }
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: qsTr("%1% read").arg(Math.round((card.readProgress || 0) * 100))
                }
            }
            BorderedButton {
                objectName: "recentPrimary" + card.row
                visible: card.primaryTitle.length > 0
                enabled: card.primaryEnabled
                opacity: enabled ? 1 : 0.5
                width: 181; height: 44
                title: card.primaryTitle
                onAction: if (enabled) home.primaryAction(card.row)
            }
        }
    }
}

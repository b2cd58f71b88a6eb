// The QML page of a library search's content results: the heading, the
// number of books with hits and one row per book. A row's book button
// opens the book at its first hit; its count button leads to all hits.
import QtQuick
import Pagemoor.Controls
import "qrc:/pagemoor/library"

Column {
    id: page
    spacing: 12
    topPadding: 12
    bottomPadding: 12

    Text {
        objectName: "contentHeading"
        x: 19
        width: page.width - 38
        text: qsTr("Content results in downloaded Titles")
        font.pixelSize: 24; font.weight: Font.DemiBold
        color: ControlsEnvironment.colors.PaletteBrightText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "contentCount"
        x: 19
        text: results.resultCountText(results.contentCount)
        font.pixelSize: 14
        color: ControlsEnvironment.colors.PaletteBrightText
    }
    Repeater {
        model: results.contentMatches
        delegate: Column {
            id: entry
            objectName: "contentRow"
            width: page.width
            readonly property bool isLastResult: index === results.contentCount - 1
            readonly property bool highlighted: rowHover.hovered || bookButton.isFocused || countButton.isFocused
            onHighlightedChanged: results.focusBook(highlighted ? model.bookId : "")

            Item {
                width: parent.width
                height: rowContent.height + 24
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: entry.highlighted ? ControlsEnvironment.colors.PaletteHoverBackgroundColor : "transparent"
                }
                HoverHandler { id: rowHover }
                Row {
                    id: rowContent
                    x: 19; y: 12
                    width: parent.width - 38
                    spacing: 12
                    SearchResultKeyboardButton {
                        id: bookButton
                        objectName: "bookButton"
                        width: parent.width - countButton.width - parent.spacing
                        height: bookLabel.height
                        cornerRadius: 4
                        onAction: results.openContentResult(index)
                        Accessible.name: model.downloadState === "device" ? qsTr("Open book") : qsTr("Download Book")
                        Accessible.description: results.fill(model.downloadState === "device" ? qsTr("Open book %1")
                                                                                                : qsTr("Download book %1"),
                                                             model.metadataTitle)
                        Row {
                            id: bookLabel
                            width: bookButton.width
                            spacing: 12
                            BookCoverView {
                                cardWidth: 73; cardHeight: 94; iconSize: 18
                                source: model.cover
                                showDownloadIcon: false
                                activeFocusOnTab: false
                                label: ""
                                enabled: false
                            }
                            Column {
                                width: bookLabel.width - 73 - 12
                                spacing: 8
                                Text {
                                    width: parent.width
                                    text: model.name
                                    textFormat: Text.PlainText
                                    font.pixelSize: 18; font.weight: Font.DemiBold
                                    color: ControlsEnvironment.colors.PaletteBrighterText
                                    wrapMode: Text.WordWrap
                                    Accessible.name: model.name
                                    Accessible.description: results.fill(qsTr("Book Title: %1"), model.name)
                                    ToolTipArea { text: results.fill(qsTr("Book Title: %1"), model.name) }
                                }
                                Text {
                                    visible: model.author.length > 0
                                    width: parent.width
                                    text: model.author
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14
                                    color: ControlsEnvironment.colors.PaletteNormalText
                                    Accessible.name: model.author
                                    Accessible.description: results.fill(qsTr("Author: %1"), model.author)
                                    ToolTipArea { text: results.fill(qsTr("Author: %1"), model.author) }
                                }
                            }
                        }
                    }
                    SearchResultKeyboardButton {
                        id: countButton
                        objectName: "countButton"
                        readonly property string viewAllHint: results.fill(qsTr("View all content search results for \u201c%1\u201d in \u201c%2\u201d"),
                                                                           model.searchTerms, model.metadataTitle)
                        width: countLabel.implicitWidth
                        height: countLabel.implicitHeight
                        cornerRadius: 4
                        onAction: results.showContentResultDetails(index)
                        tabPress: function(direction) {
                            if (direction === KeyboardTab.forward && entry.isLastResult) {
                                results.tabOut()
                                return true
                            }
                            return false
                        }
                        Row {
                            id: countLabel
                            spacing: 8
                            Image {
                                visible: model.downloadState === "device"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16; height: 16
                                source: ControlsEnvironment.tintedImage(":/pagemoor/searchbox/icons/checkmark-circle.svg",
                                                                        ControlsEnvironment.colors.PaletteLinkText)
                                Accessible.name: qsTr("Downloaded Book")
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: model.hitCountText
                                font.pixelSize: 16
                                color: ControlsEnvironment.colors.PaletteLinkText
                                Accessible.name: text
                                Accessible.description: countButton.viewAllHint
                                ToolTipArea { text: countButton.viewAllHint }
                            }
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8; height: 14
                                source: ControlsEnvironment.tintedImage(":/pagemoor/searchbox/icons/chevron-right.svg",
                                                                        ControlsEnvironment.colors.PaletteLinkText)
                                mirror: Qt.application.layoutDirection === Qt.RightToLeft
                                Accessible.name: qsTr("View all search results")
                                Accessible.description: countButton.viewAllHint
                                ToolTipArea { text: countButton.viewAllHint }
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width; height: 1
                color: ControlsEnvironment.colors.PaletteDarkItemBorder
            }
        }
    }
}

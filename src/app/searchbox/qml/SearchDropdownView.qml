// The list under the QML search field: the recent searches while the field
// holds fewer than two characters; from two on, one or two show-all rows
// and then the library's matching books. A click submits a search or hands
// the book to the host; the pointer going in and out keeps it open or lets
// it close.
import QtQuick
import Pagemoor.Controls
import "qrc:/pagemoor/library"

Item {
    id: root
    readonly property bool showsTypeAhead: viewModel.searchTextLength >= 2
    // The height the list would take, for the panel to size itself.
    readonly property real contentHeight: showsTypeAhead ? typeAhead.implicitHeight + 16
                                                         : recents.implicitHeight + 12

    HoverHandler {
        onHoveredChanged: hovered ? viewModel.mouseEnteredDropdown() : viewModel.mouseLeftDropdown()
    }

    // Scrolls the row the field's keys stand on into sight.
    function showRow(row) {
        var top = row.mapToItem(list.contentItem, 0, 0).y
        if (top < list.contentY)
            list.contentY = Math.max(0, top)
        else if (top + row.height > list.contentY + list.height)
            list.contentY = Math.min(Math.max(0, list.contentHeight - list.height), top + row.height - list.height)
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: ControlsEnvironment.colors.PaletteAllOnes
        clip: true

        Flickable {
            id: list
            anchors.fill: parent
            contentHeight: root.contentHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: recents
                objectName: "recentSearches"
                visible: !root.showsTypeAhead
                width: parent.width
                Text {
                    width: parent.width
                    leftPadding: 16; rightPadding: 16; topPadding: 12; bottomPadding: 6
                    text: qsTr("Recent Searches")
                    font.pixelSize: 11
                    color: ControlsEnvironment.colors.PaletteLightText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: viewModel.recentSearches
                    delegate: Item {
                        objectName: "recentSearch"
                        property string term: modelData
                        readonly property bool keyboardLit: viewModel.keyboardRow === index
                        onKeyboardLitChanged: if (keyboardLit) root.showRow(this)
                        width: recents.width
                        height: termText.implicitHeight + 12
                        Accessible.role: Accessible.Button
                        Accessible.name: viewModel.fill(qsTr("Search for %1"), modelData)
                        Accessible.onPressAction: choose()
                        function choose() {
                            viewModel.isDropdownVisible = false
                            viewModel.searchFor(modelData, 1)
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: parent.keyboardLit
                            color: ControlsEnvironment.colors.PaletteHoverBackgroundColor
                            KeyboardRowRing {}
                        }
                        Text {
                            id: termText
                            x: 16; y: 6
                            width: parent.width - 32
                            text: modelData
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: ControlsEnvironment.colors.PaletteBrightText
                            elide: Text.ElideRight
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: parent.choose()
                        }
                    }
                }
            }

            Column {
                id: typeAhead
                objectName: "typeAhead"
                visible: root.showsTypeAhead
                y: 8
                width: parent.width

                Repeater {
                    model: viewModel.hasType2 ? [1, 2] : [1]
                    delegate: HoverHighlightButton {
                        objectName: "showAll" + modelData
                        property int kind: modelData
                        keyboardLit: viewModel.keyboardRow === index
                        onKeyboardLitChanged: if (keyboardLit) root.showRow(this)
                        width: typeAhead.width
                        height: showAllRow.implicitHeight + 16
                        accessibleName: { viewModel.searchText; return viewModel.showAllHelp(kind) }
                        onClicked: viewModel.searchFor(viewModel.searchText, kind === 1 ? 0 : 1)
                        Row {
                            id: showAllRow
                            x: 16; y: 8
                            width: parent.width - 32
                            spacing: 11
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12; height: 12
                                source: ControlsEnvironment.tintedImage(":/pagemoor/searchbox/icons/magnifier.svg",
                                                                        ControlsEnvironment.colors.PaletteUnselectedButton)
                                Accessible.ignored: true
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 23
                                text: { viewModel.searchText; return viewModel.showAllTitle(kind) }
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                color: ControlsEnvironment.colors.PaletteBrightText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }

                Repeater {
                    model: viewModel.typeAheadItems
                    delegate: HoverHighlightButton {
                        objectName: "bookRow"
                        keyboardLit: viewModel.keyboardRow === index + (viewModel.hasType2 ? 2 : 1)
                        onKeyboardLitChanged: if (keyboardLit) root.showRow(this)
                        width: typeAhead.width
                        height: Math.max(bookRow.implicitHeight, 23) + 12
                        accessibleName: model.label
                        onClicked: viewModel.chooseItem(index)
                        Row {
                            id: bookRow
                            x: 16; y: 6
                            width: parent.width - 32
                            spacing: 10
                            Item {
                                visible: model.hasBook
                                width: 17; height: 23
                                anchors.verticalCenter: parent.verticalCenter
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.topMargin: 1; anchors.bottomMargin: -1
                                    radius: 4
                                    color: "#33000000"
                                }
                                Image {
                                    anchors.fill: parent
                                    source: model.cover
                                    sourceSize: Qt.size(34, 46)
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                    clip: true
                                    Accessible.ignored: true
                                }
                            }
                            Column {
                                width: parent.width - (model.hasBook ? 27 : 0)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Row {
                                    spacing: 4
                                    width: parent.width
                                    HighlightedText {
                                        width: Math.min(implicitWidth, parent.width - 20)
                                        fullText: model.title
                                        highlight: viewModel.searchText
                                        font.pixelSize: 13
                                        color: ControlsEnvironment.colors.PaletteBrightText
                                        wrapMode: Text.WordWrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                    Image {
                                        visible: model.downloadState === "device"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 14; height: 14
                                        source: ControlsEnvironment.tintedImage(":/pagemoor/searchbox/icons/checkmark-circle.svg",
                                                                                "#8E8E93")
                                        Accessible.name: qsTr("Downloaded Book")
                                    }
                                    BookDownloadIndicator {
                                        visible: model.downloadState === "downloading"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 16; height: 16
                                        progress: model.progress
                                        reduceMotion: ControlsEnvironment.reduceMotion
                                    }
                                }
                                HighlightedText {
                                    visible: model.subtitle.length > 0
                                    width: parent.width
                                    fullText: model.subtitle
                                    highlight: viewModel.searchText
                                    font.pixelSize: 13
                                    color: ControlsEnvironment.colors.PaletteNormalText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

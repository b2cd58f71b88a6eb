// The QML results of a library search: the tabs "Titles" and "Book
// Content" above the page of the selected tab. A tab whose search found
// nothing while the other found something says so and leads to the other.
import QtQuick
import Pagemoor.Controls
import "qrc:/pagemoor/library"

Rectangle {
    id: root
    color: ControlsEnvironment.colors.PaletteTOCBackground
    readonly property real stripHeight: 44
    implicitHeight: stripHeight + (page.item ? page.item.implicitHeight : 0)
    property alias page: page
    property alias strip: strip

    function focusSelectedTab() {
        tabs.itemAt(results.selectedTab).focusTab()
    }

    Item {
        id: strip
        objectName: "tabStrip"
        width: parent.width
        height: root.stripHeight
        Accessible.role: Accessible.PageTabList
        Accessible.name: qsTr("Tab bar, %1 tabs").arg(tabs.count)
        Row {
            x: Qt.application.layoutDirection === Qt.RightToLeft ? parent.width - width - 19 : 19
            y: 3
            height: parent.height - 3
            spacing: 24
            layoutDirection: Qt.application.layoutDirection
            Repeater {
                id: tabs
                model: results.tabTitles
                delegate: SearchResultKeyboardButton {
                    id: tab
                    objectName: "tab" + index
                    readonly property bool selected: results.selectedTab === index
                    function focusTab() { requestFocus = true }
                    width: title.implicitWidth + 9
                    height: parent.height
                    cornerRadius: 4
                    onAction: results.selectTab(index)
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Accessible.description: (selected ? qsTr("Tab %1 of %2, selected") : qsTr("Tab %1 of %2, not selected"))
                                            .arg(index + 1).arg(tabs.count)
                    Text {
                        id: title
                        anchors.centerIn: parent
                        text: modelData
                        font.pixelSize: 16; font.weight: Font.Medium
                        color: tab.selected ? ControlsEnvironment.colors.PaletteLinkText
                                            : ControlsEnvironment.colors.PaletteBrightText
                    }
                    Rectangle {
                        visible: tab.selected
                        anchors.bottom: parent.bottom
                        width: parent.width; height: 3
                        color: ControlsEnvironment.colors.PaletteLinkText
                    }
                    ToolTipArea { text: tab.Accessible.description }
                }
            }
        }
    }

    Loader {
        id: page
        objectName: "resultsPage"
        y: root.stripHeight
        width: root.width
        height: item ? item.implicitHeight : 0
        sourceComponent: {
            if (results.selectedTab === 1)
                return results.contentCount > 0 ? contentPage : contentNullPage
            if (results.titleCount === 0 && (!results.hasExplore || results.exploreCount === 0))
                return titleNullPage
            return results.hasExplore ? explorePage : titlePage
        }
    }

    Component { id: titlePage; TitleResultsView {} }
    Component { id: explorePage; ExploreResultsView {} }
    Component { id: contentPage; ContentResultsView {} }
    Component {
        id: titleNullPage
        PartialSearchResultsNullView {
            objectName: "titleNullView"
            tab: 0
            query: results.query
            onAction: results.selectTab(1)
        }
    }
    Component {
        id: contentNullPage
        PartialSearchResultsNullView {
            objectName: "contentNullView"
            tab: 1
            query: results.query
            onAction: results.selectTab(0)
        }
    }
}

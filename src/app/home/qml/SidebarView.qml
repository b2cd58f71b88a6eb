// The library window's sidebar in its QML build: the brand at the top,
// then the page rows (Home, Search, the catalogue while there is one, and
// under "My Shelves" My Library and Favorites) and, at the foot, the
// service rows. The column scrolls when the window is too low for it; a
// row that takes the keyboard comes to the middle of it.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pagemoor.Controls

Rectangle {
    id: root
    objectName: "qmlSidebar"
    readonly property var colors: ControlsEnvironment.colors
    color: colors.PaletteDeleteBackground

    // Where each row stands, for whoever drives the window by its pixels.
    function reportRows() {
        var rows = []
        for (var i = 0; i < column.children.length; ++i) {
            var row = column.children[i]
            if (!row.visible || row.title === undefined || row.focusName === undefined)
                continue
            var centre = row.mapToItem(root, row.width / 2, row.height / 2)
            rows.push(row.title, Math.round(centre.x), Math.round(centre.y))
        }
        sidebar.reportRows(rows)
    }
    Timer { id: report; interval: 0; onTriggered: root.reportRows() }
    onWidthChanged: report.restart()
    onHeightChanged: report.restart()
    Component.onCompleted: report.restart()
    Connections {
        target: sidebar
        function onChanged() { report.restart() }
        function onPlaceChanged() { report.restart() }
    }

    function centre(item) {
        var at = item.mapToItem(column, 0, 0)
        var target = at.y + item.height / 2 - flick.height / 2
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, target))
    }

    Row {
        id: header
        x: 24
        height: 75
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 22; height: 22
            sourceSize: Qt.size(44, 44)
            source: "image://homeimages/icon/000000/AppIcon"
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: sidebar.appBrand
            textFormat: Text.PlainText
            font.pixelSize: 18; font.weight: Font.DemiBold
            color: root.colors.PaletteBrighterText
        }
    }

    Flickable {
        id: flick
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentWidth: width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onContentYChanged: report.restart()
        Accessible.name: qsTr("Home menu scroll area")

        ColumnLayout {
            id: column
            x: 10
            width: flick.width - 25
            height: Math.max(flick.height, implicitHeight)
            spacing: 8

            Item { Layout.preferredHeight: 8 }
            SidebarTabView {
                Layout.fillWidth: true
                page: "home"; title: sidebar.pageTitle("home"); icon: "home_icon"
                onFocused: root.centre(this)
            }
            SidebarTabView {
                Layout.fillWidth: true
                page: "search"; title: sidebar.pageTitle("search"); icon: "IconsKX Refreshsearch"
                onFocused: root.centre(this)
            }
            SidebarTabView {
                Layout.fillWidth: true
                visible: sidebar.hasExplore
                page: "explore"; title: sidebar.pageTitle("explore"); icon: "Explore"
                onFocused: root.centre(this)
            }
            Item { Layout.preferredHeight: 28 }
            Row {
                spacing: 0
                Item { width: 35; height: 1 }
                Text {
                    text: qsTr("My Shelves")
                    textFormat: Text.PlainText
                    font.pixelSize: 12; font.bold: true
                    color: root.colors.PaletteNormalText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            SidebarTabView {
                Layout.fillWidth: true
                page: "myLibrary"; title: sidebar.pageTitle("myLibrary"); maxLines: 2
                onFocused: root.centre(this)
            }
            SidebarTabView {
                Layout.fillWidth: true
                page: "favorites"; title: sidebar.pageTitle("favorites"); maxLines: 2
                onFocused: root.centre(this)
            }
            Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }
            Repeater {
                model: sidebar.serviceRows
                delegate: ColumnLayout {
                    id: service
                    required property var modelData
                    readonly property string title: modelData.title
                    readonly property string focusName: "sidebar " + modelData.title
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        // The line under the store's place, and the one over Sign Out.
                        visible: service.modelData.lineAbove
                        Layout.fillWidth: true
                        Layout.leftMargin: 10; Layout.rightMargin: 15
                        Layout.preferredHeight: 1
                        color: "#DADADA"
                    }
                    SidebarButtonView {
                        Layout.fillWidth: true
                        title: service.modelData.title
                        icon: service.modelData.icon
                        help: service.modelData.help
                        store: service.modelData.store
                        onFocused: root.centre(this)
                    }
                }
            }
            Item { Layout.preferredHeight: 5 }
        }
    }
}

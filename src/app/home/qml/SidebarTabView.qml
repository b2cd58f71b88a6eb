// One page row of the QML sidebar: the page's icon and title, filled with
// the brand's colour while its page is the one chosen. A click, or Return
// or Space while it has the keyboard, chooses its page.
import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

Item {
    id: row
    objectName: "sidebarRow_" + page

    // "home", "search", "explore", "myLibrary" or "favorites".
    property string page
    property string title
    // The icon's asset name; none for the shelves.
    property string icon
    property int maxLines: 1
    readonly property bool selected: sidebar.selectedPage === title
    readonly property bool isHovering: hover.hovered
    readonly property bool isButtonFocused: keys.isFocused
    // How the log names the row when it has the keyboard.
    readonly property string focusName: "sidebar " + title
    readonly property var colors: ControlsEnvironment.colors
    signal focused()

    implicitHeight: Math.max(42, label.implicitHeight + 16)

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.selected ? row.colors.PaletteBrandPrimary
             : row.isHovering ? row.colors.PaletteHoverBackgroundColor : "transparent"
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 29
        width: parent.width - x - 8
        spacing: 8
        Image {
            visible: row.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18
            sourceSize: Qt.size(36, 36)
            source: row.icon.length > 0
                    ? "image://homeimages/icon/" + String(row.selected ? row.colors.PaletteAllOnes : row.colors.PaletteBrightText).slice(1)
                      + "/" + encodeURIComponent(row.icon)
                    : ""
            Accessible.ignored: true
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (row.icon.length > 0 ? 26 : 0)
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 14; font.weight: Font.Medium
            color: row.selected ? row.colors.PaletteAllOnes : row.colors.PaletteBrighterText
            maximumLineCount: row.maxLines
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: sidebar.selectPage(row.page)
    }
    HoverHandler { id: hover }
    KeyboardFocusAndAction {
        id: keys
        onKeyPress: sidebar.selectPage(row.page)
        onFocusGained: row.focused()
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: row.isButtonFocused ? 3 : 0
        border.color: row.isButtonFocused ? row.colors.PaletteBrandSecondary : "transparent"
        Behavior on border.width {
            enabled: !ControlsEnvironment.reduceMotion
            NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
        }
    }
    ToolTip.text: title
    ToolTip.visible: isHovering
    ToolTip.delay: 700
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selected: selected
    Accessible.onPressAction: sidebar.selectPage(row.page)
}

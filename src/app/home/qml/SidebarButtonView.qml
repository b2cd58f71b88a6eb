// One service row of the QML sidebar: the store (its icon and title
// centred on a white ground), My Account, Help, Feedback or Sign Out. A
// click, or Return or Space while it has the keyboard, runs it.
import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

Item {
    id: row
    objectName: "sidebarService_" + title

    property string title
    property string icon
    property string help
    property bool store: false
    readonly property bool isHovering: hover.hovered
    readonly property bool isButtonFocused: keys.isFocused
    readonly property string focusName: "sidebar " + title
    readonly property var colors: ControlsEnvironment.colors
    signal focused()

    implicitHeight: Math.max(42, label.implicitHeight + 16)

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.isHovering ? row.colors.PaletteHoverBackgroundColor
             : row.store ? row.colors.PaletteAllOnes : "transparent"
    }
    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: row.store ? Math.max(0, (parent.width - width) / 2) : 29
        width: row.store ? implicitWidth : parent.width - x - 8
        spacing: 8
        Image {
            visible: row.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18
            sourceSize: Qt.size(36, 36)
            source: row.icon.length > 0
                    ? "image://homeimages/icon/" + String(row.colors.PaletteBrightText).slice(1) + "/" + encodeURIComponent(row.icon)
                    : ""
            Accessible.ignored: true
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: row.store ? implicitWidth : content.width - 26
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: row.colors.PaletteBrighterText
            wrapMode: Text.WordWrap
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: sidebar.runAction(row.title)
    }
    HoverHandler { id: hover }
    KeyboardFocusAndAction {
        id: keys
        onKeyPress: sidebar.runAction(row.title)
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
    ToolTip.text: help
    ToolTip.visible: isHovering && help.length > 0
    ToolTip.delay: 700
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: help
    Accessible.onPressAction: sidebar.runAction(row.title)
}

// The circular "More Options" button of a catalogue card. Its popover has
// one item naming the card's action ("Open" or "Download Book"); choosing
// it closes the popover first.
import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

Item {
    id: button
    property string actionTitle
    property alias tabPress: keys.tabPress
    property alias requestFocus: keys.requestFocus
    readonly property bool isButtonFocused: keys.isFocused
    readonly property bool showingPopover: popover.opened
    signal action()

    width: 32; height: 32
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("More Options")
    Accessible.onPressAction: popover.open()

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: area.containsMouse ? ControlsEnvironment.colors.PaletteCircleOver : "transparent"
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 3
        border.color: button.isButtonFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
        Behavior on border.color {
            enabled: !ControlsEnvironment.reduceMotion
            ColorAnimation { duration: 500; easing.type: Easing.InOutQuad }
        }
    }
    Row {
        anchors.centerIn: parent
        spacing: 3
        Repeater {
            model: 3
            Rectangle { width: 4; height: 4; radius: 2; color: ControlsEnvironment.colors.PaletteBrighterText }
        }
    }
    MouseArea {
        id: area
        anchors.centerIn: parent
        width: 44; height: 44
        hoverEnabled: true
        onClicked: popover.open()
        ToolTip.visible: containsMouse
        ToolTip.delay: 700
        ToolTip.text: qsTr("More Options")
    }
    KeyboardFocusAndAction {
        id: keys
        onKeyPress: popover.open()
    }
    Popup {
        id: popover
        objectName: "exploreMenu"
        y: button.height + 4
        x: (button.width - width) / 2
        padding: 0
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: menuColumn.forceActiveFocus()
        onClosed: keys.forceActiveFocus()
        background: Rectangle {
            color: ControlsEnvironment.colors.PaletteAllOnes
            radius: 8
            border.color: "#26000000"
        }
        contentItem: Column {
            id: menuColumn
            width: 220
            Keys.onReturnPressed: item.action()
            Keys.onSpacePressed: item.action()
            topPadding: 8; bottomPadding: 8; leftPadding: 6; rightPadding: 6
            MenuItemButton {
                id: item
                objectName: "exploreMenuItem"
                width: 208
                title: button.actionTitle
                toolTip: button.actionTitle
                onAction: {
                    popover.close()
                    button.action()
                }
            }
        }
    }
}

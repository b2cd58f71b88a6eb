// The circular three-dot "More Options" button of a card: a hover disc, a
// focus ring, and Return or Space to open the book's options.
import QtQuick

Item {
    id: button
    property bool reduceMotion: accessibility.reduceMotion
    // The ring shows for keyboard focus only while full keyboard access is on.
    property bool keyboardAccess: accessibility.fullKeyboardAccessEnabled
    readonly property bool showsFocus: activeFocus && keyboardAccess
    signal pressed()

    width: 32; height: 32
    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("More Options")
    Accessible.onPressAction: button.pressed()
    Keys.onReturnPressed: button.pressed()
    Keys.onEnterPressed: button.pressed()
    Keys.onSpacePressed: button.pressed()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.containsMouse ? libraryColors.hover : "transparent"
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 3
        border.color: libraryColors.focusRing
        opacity: button.showsFocus ? 1 : 0
        Behavior on opacity { enabled: !button.reduceMotion; NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
    }
    Row {
        anchors.centerIn: parent
        spacing: 3
        Repeater {
            model: 3
            Rectangle { width: 4; height: 4; radius: 2; color: libraryColors.brighterText }
        }
    }
    MouseArea {
        id: area
        anchors.centerIn: parent
        width: 44; height: 44
        hoverEnabled: true
        onClicked: button.pressed()
    }
    ToolTipArea { text: qsTr("More Options") }
}

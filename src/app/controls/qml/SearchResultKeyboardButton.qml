import QtQuick
import Pagemoor.Controls

// A row button around any label content, with a focus ring of the given
// corner radius while it holds keyboard focus.
Item {
    id: root

    property real cornerRadius: 4
    property alias tabPress: keys.tabPress
    property alias requestFocus: keys.requestFocus
    readonly property bool isFocused: keys.isFocused
    default property alias label: content.data

    signal action()
    signal focusChange(bool focused)

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height

    Item {
        id: content
        anchors.fill: parent
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.action()
    }

    KeyboardFocusAndAction {
        id: keys
        onKeyPress: root.action()
        onFocusGained: root.focusChange(true)
        onBlur: root.focusChange(false)
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -1.5
        radius: root.cornerRadius + 1.5
        color: "transparent"
        border.width: root.isFocused ? 3 : 0
        border.color: root.isFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
    }

    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.action()
}

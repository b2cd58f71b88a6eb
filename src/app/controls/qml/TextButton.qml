import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// A flat text button: at least minimumWidth wide and buttonHeight tall, with
// hover colours over its whole frame and a square focus border around the
// padded text under Full Keyboard Access.
Item {
    id: root

    property string title
    property real minimumWidth: 0
    property real buttonHeight: 26
    property color textColor: ControlsEnvironment.colors.PaletteBrighterText
    property color backgroundColor: "transparent"
    property color mouseOverTextColor: ControlsEnvironment.colors.PaletteAllOnes
    property color mouseOverBackgroundColor: ControlsEnvironment.colors.PaletteLinkText
    readonly property bool isHovering: hover.hovered
    readonly property bool isButtonFocused: keys.isFocused
    readonly property bool reduceMotion: ControlsEnvironment.reduceMotion

    signal action()

    implicitWidth: Math.max(minimumWidth, padded.width)
    implicitHeight: buttonHeight

    Rectangle {
        anchors.fill: parent
        color: root.isHovering ? root.mouseOverBackgroundColor : root.backgroundColor
    }

    Item {
        id: padded
        anchors.centerIn: parent
        width: label.implicitWidth + 2 * ControlsEnvironment.defaultPadding
        height: label.implicitHeight + 2 * ControlsEnvironment.defaultPadding

        Text {
            id: label
            anchors.centerIn: parent
            text: root.title
            textFormat: Text.PlainText
            color: root.isHovering ? root.mouseOverTextColor : root.textColor
            font.pixelSize: 14
        }

        KeyboardFocusAndAction {
            id: keys
            onKeyPress: root.action()
        }

        // Square corners, stroked inside the padded text's bounds.
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: root.isButtonFocused ? 3 : 0
            border.color: root.isButtonFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
            Behavior on border.width {
                enabled: !root.reduceMotion
                NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.action()
    }

    HoverHandler {
        id: hover
    }

    ToolTip.text: title
    ToolTip.visible: isHovering && title.length > 0
    ToolTip.delay: 700

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.action()
}

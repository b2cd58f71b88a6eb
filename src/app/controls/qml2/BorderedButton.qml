import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// The call-to-action button: a title in a pill of fixed size with a 2-point
// border, a focus ring under Full Keyboard Access, and a hover effect that
// grows it and casts a shadow (neither with Reduce Motion). The transparent
// style (clear fill, white border and text) is for use over pictures.
Item {
    id: root

    property string title
    property bool clearBackground: false
    property real cornerRadius: 20
    readonly property bool reduceMotion: ControlsEnvironment.reduceMotion
    readonly property bool isButtonFocused: keys.isFocused
    readonly property bool isHovering: hover.hovered

    signal action()

    implicitWidth: 160
    implicitHeight: 40

    Item {
        id: body
        anchors.fill: parent
        scale: root.isHovering && !root.reduceMotion ? 1.06 : 1.0
        Behavior on scale {
            enabled: !root.reduceMotion
            NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
        }

        // The shadow: black at 30 %, 4 points down with a soft edge while
        // hovered; with Reduce Motion it lies exactly under the button.
        Repeater {
            model: 3
            Rectangle {
                readonly property real spread: root.reduceMotion ? 0 : (index + 1) * 2
                visible: root.isHovering
                x: -spread / 2
                y: (root.reduceMotion ? 0 : 4) - spread / 2
                width: body.width + spread
                height: body.height + spread
                radius: root.cornerRadius + spread / 2
                color: Qt.rgba(0, 0, 0, root.reduceMotion ? 0.3 : 0.1)
            }
        }

        Rectangle {
            id: fill
            anchors.fill: parent
            radius: 20
            antialiasing: true
            color: root.clearBackground ? "transparent" : ControlsEnvironment.colors.PaletteAllOnes
        }

        Rectangle {
            id: outline
            anchors.fill: parent
            radius: root.cornerRadius
            color: "transparent"
            border.width: 2
            border.color: root.clearBackground ? "white" : ControlsEnvironment.colors.PaletteBrandPrimary
        }

        // Around the outline, half over it (its own `border` is the ring's).
        Rectangle {
            id: ring
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -outline.border.width / 2
            radius: root.cornerRadius + outline.border.width / 2
            color: "transparent"
            border.width: root.isButtonFocused ? 3 : 0
            border.color: root.isButtonFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
            Behavior on border.width {
                enabled: !root.reduceMotion
                NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
            }
        }

        Text {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * ControlsEnvironment.defaultPadding)
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: root.clearBackground ? "white" : ControlsEnvironment.colors.PaletteLinkText
            font.pixelSize: 16
            font.weight: Font.Medium
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.action()
    }

    HoverHandler {
        id: hover
    }

    KeyboardFocusAndAction {
        id: keys
        onKeyPress: root.action()
    }

    ToolTip.text: title
    ToolTip.visible: hover.hovered && title.length > 0
    ToolTip.delay: 700

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.action()
}

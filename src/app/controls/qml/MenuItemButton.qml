import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// One row of a pop-over menu: the title at the leading edge across the full
// width, 25 px tall, with hover colours and a focus ring inside its rounded
// edge. Assistive technology reads the tooltip text.
Item {
    id: root

    property string title
    property string toolTip
    readonly property bool isHovering: hover.hovered
    readonly property bool isButtonFocused: keys.isFocused

    signal action()

    implicitHeight: 25
    implicitWidth: label.implicitWidth + 2 * ControlsEnvironment.defaultPadding

    Rectangle {
        id: row
        anchors.fill: parent
        radius: 4
        color: root.isHovering ? ControlsEnvironment.colors.PaletteHoverBackgroundColor
                               : ControlsEnvironment.colors.PaletteAllOnes
        clip: true

        Text {
            id: label
            anchors.fill: parent
            anchors.leftMargin: ControlsEnvironment.defaultPadding
            anchors.rightMargin: ControlsEnvironment.defaultPadding
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.isHovering ? ControlsEnvironment.colors.PaletteBrighterText
                                   : ControlsEnvironment.colors.PaletteBrightText
            font.pixelSize: 13
        }

        // Only the inner half of the 3 px ring shows inside the rounded edge.
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: "transparent"
            border.width: 1.5
            border.color: root.isButtonFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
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

    ToolTip.text: toolTip
    ToolTip.visible: isHovering && toolTip.length > 0
    ToolTip.delay: 700

    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Accessible.onPressAction: root.action()
}

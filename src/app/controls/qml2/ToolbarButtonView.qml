import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// A button of the library window's toolbar: an optional icon and a one-line
// title between two 10-point spacers, on the hover colour while the pointer
// is over it. The tooltip doubles as the accessibility hint.
Item {
    id: root

    property string title
    property string toolTip
    // Empty: a text-only button.
    property url image
    property real iconSize: 22 * Math.max(1, Qt.application.font.pixelSize > 0 ? Qt.application.font.pixelSize / 13 : 1)
    readonly property bool isHovering: hover.hovered

    signal action()

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, 28)

    Rectangle {
        objectName: "hoverBackground"
        anchors.fill: parent
        color: root.isHovering ? ControlsEnvironment.colors.PaletteHoverBackgroundColor : "transparent"
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width)
        spacing: 4

        Item { width: 10; height: 1 }

        Item {
            visible: root.image.toString().length > 0
            width: root.iconSize
            height: root.iconSize
            anchors.verticalCenter: parent.verticalCenter
            Image {
                anchors.centerIn: parent
                source: root.image
                fillMode: Image.Pad
                Accessible.ignored: true
            }
        }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.width - 20 - (root.image.toString().length > 0 ? root.iconSize + 8 : 4)))
            text: root.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: "Roboto"
            font.pixelSize: 14
            color: ControlsEnvironment.colors.PaletteBrighterText
        }

        Item { width: 10; height: 1 }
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

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: keys.isFocused ? 3 : 0
        border.color: ControlsEnvironment.colors.PaletteBrandSecondary
    }

    ToolTip.text: toolTip
    ToolTip.visible: hover.hovered && toolTip.length > 0
    ToolTip.delay: 700

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: toolTip
    Accessible.onPressAction: root.action()
}

import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// An image beside a title on a rounded, bordered plate of fixed size (the
// item's width and height). It grows and casts a shadow under the pointer
// unless Reduce Motion is on, and shows a focus ring under Full Keyboard Access.
Item {
    id: root

    property string title
    property url image
    property bool clearBackground: false
    // The corner radius of the border and the focus ring; the plate itself
    // is always clipped at 20.
    property real radius: 20
    readonly property bool isButtonFocused: keys.isFocused
    readonly property bool isHovering: hover.hovered
    readonly property bool reduceMotion: ControlsEnvironment.reduceMotion

    signal action()

    implicitWidth: 284
    implicitHeight: 44

    readonly property color plateColor: clearBackground ? "transparent" : ControlsEnvironment.colors.PaletteAllOnes
    readonly property color inkColor: clearBackground ? "white" : ControlsEnvironment.colors.PaletteBrandPrimary

    scale: reduceMotion ? 1.0 : (isHovering ? 1.06 : 1.0)
    Behavior on scale {
        enabled: !root.reduceMotion
        NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
    }

    // The shadow: a soft copy of the plate below it while hovered.
    Rectangle {
        anchors.fill: plate
        anchors.topMargin: root.isHovering && !root.reduceMotion ? 4 : 0
        anchors.bottomMargin: -anchors.topMargin
        radius: 20
        color: root.isHovering ? ControlsEnvironment.blackAlpha30 : "transparent"
        opacity: root.reduceMotion ? 1 : 0.8
        visible: root.isHovering
    }

    Rectangle {
        id: plate
        anchors.fill: parent
        radius: 20
        color: root.plateColor
        clip: true
    }

    // Border and focus ring are centred on the plate's edge.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: root.radius + 1
        color: "transparent"
        border.width: 2
        border.color: root.inkColor
    }

    Rectangle {
        id: ring
        anchors.fill: parent
        anchors.margins: -border.width / 2
        radius: root.radius + border.width / 2
        color: "transparent"
        border.width: root.isButtonFocused ? 3 : 0
        border.color: root.isButtonFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
        Behavior on border.width {
            enabled: !root.reduceMotion
            NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: root.image
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            color: root.inkColor
            font.pixelSize: 16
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
    ToolTip.visible: isHovering && title.length > 0
    ToolTip.delay: 700

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.action()
}

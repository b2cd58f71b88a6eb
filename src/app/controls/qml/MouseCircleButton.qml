import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// An icon button: the image's shape in the text colour, 18 px, with a 32 px
// circle behind it under the pointer and a 3 px ring while it holds keyboard
// focus. The whole view is at least 44 x 44 px.
Item {
    id: root

    property string toolTip
    // An image of the application's resources (":/..." or "qrc:/..."); only
    // its shape is shown.
    property string baseImage
    property bool enablesKeyboardFocus: true
    readonly property bool isHovering: hover.hovered
    readonly property bool isButtonFocused: keys.isFocused
    readonly property bool reduceMotion: ControlsEnvironment.reduceMotion

    signal action()
    signal focusMe()

    implicitWidth: 44
    implicitHeight: 44

    Rectangle {
        anchors.centerIn: parent
        width: 32
        height: 32
        radius: 16
        color: root.isHovering ? ControlsEnvironment.colors.PaletteCircleOver : "transparent"
    }

    // The stroke is centred on the 32 px outline.
    Rectangle {
        anchors.centerIn: parent
        width: 35
        height: 35
        radius: 17.5
        color: "transparent"
        border.width: 3
        border.color: root.isButtonFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
        Behavior on border.color {
            enabled: !root.reduceMotion
            ColorAnimation { duration: 500; easing.type: Easing.InOutQuad }
        }
    }

    Image {
        anchors.centerIn: parent
        width: 18
        height: 18
        sourceSize: Qt.size(36, 36)
        fillMode: Image.PreserveAspectFit
        source: root.baseImage.length > 0
                ? ControlsEnvironment.tintedImage(root.baseImage, ControlsEnvironment.colors.PaletteBrighterText)
                : ""
        Accessible.ignored: true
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
        enabled: root.enablesKeyboardFocus
        activeFocusOnTab: root.enablesKeyboardFocus
        onKeyPress: root.action()
        onFocusGained: root.focusMe()
    }

    ToolTip.text: toolTip
    ToolTip.visible: isHovering && toolTip.length > 0
    ToolTip.delay: 700

    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Accessible.onPressAction: root.action()
}

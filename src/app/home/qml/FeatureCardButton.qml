// The round icon button at the head of a QML feature block: the block's
// icon in the brand's colours, on a filled circle where the block has one,
// with a ring while it has the keyboard. A click, Return or Space runs the
// block's action.
import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

Item {
    id: button

    property bool circleAlways: true
    property string toolTip
    // The icon's asset name.
    property string baseImage
    readonly property bool isButtonFocused: keys.isFocused
    readonly property string focusName: toolTip
    readonly property var colors: ControlsEnvironment.colors
    readonly property bool dark: ControlsEnvironment.dark
    signal action()
    signal focusMe()

    implicitWidth: 44; implicitHeight: 44

    Rectangle {
        visible: button.circleAlways
        anchors.centerIn: parent
        width: 32; height: 32; radius: 16
        color: button.dark ? button.colors.PaletteBrandHomeIconColor : button.colors.PaletteBrandHomeIconBackground
    }
    Rectangle {
        anchors.centerIn: parent
        width: 32; height: 32; radius: 16
        color: "transparent"
        border.width: 3
        border.color: button.isButtonFocused ? button.colors.PaletteBrandSecondary : "transparent"
        Behavior on border.color {
            enabled: !ControlsEnvironment.reduceMotion
            ColorAnimation { duration: 500; easing.type: Easing.InOutQuad }
        }
    }
    Image {
        anchors.centerIn: parent
        width: 18; height: 18
        sourceSize: Qt.size(36, 36)
        source: "image://homeimages/icon/"
                + String(button.dark ? button.colors.PaletteBrandHomeIconBackground : button.colors.PaletteBrandHomeIconColor).slice(1)
                + "/" + encodeURIComponent(button.baseImage)
        Accessible.ignored: true
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.action()
    }
    KeyboardFocusAndAction {
        id: keys
        onKeyPress: button.action()
        onFocusGained: button.focusMe()
    }
    ToolTip.text: toolTip
    ToolTip.visible: hoverArea.hovered && toolTip.length > 0
    ToolTip.delay: 700
    HoverHandler { id: hoverArea }
    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Accessible.onPressAction: button.action()
}

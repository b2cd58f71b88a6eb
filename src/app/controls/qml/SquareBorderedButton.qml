import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// A text on a rounded fill, at least minimumWidth x minimumHeight, with a
// rounded focus border around the whole frame. Its host may take over Tab
// (tabPress) and pull focus onto it (requestFocus).
Item {
    id: root

    property string title
    property real minimumWidth: 0
    property real minimumHeight: 0
    property color foregroundColor: ControlsEnvironment.colors.PaletteAllOnes
    property color backgroundColor: ControlsEnvironment.colors.PaletteBrandPrimary
    // The host chooses the font; the border grows with it.
    property font font: Qt.application.font
    readonly property real borderWidth: 2 * Math.max(1, (font.pixelSize > 0 ? font.pixelSize : font.pointSize * 4 / 3) / 13)
    property alias tabPress: keys.tabPress
    property alias requestFocus: keys.requestFocus
    readonly property bool isButtonFocused: keys.isFocused

    signal action()

    implicitWidth: Math.max(minimumWidth, padded.width)
    implicitHeight: Math.max(minimumHeight, padded.height)

    Rectangle {
        id: padded
        anchors.centerIn: parent
        width: label.implicitWidth + 2 * ControlsEnvironment.defaultPadding
        height: label.implicitHeight + 2 * ControlsEnvironment.defaultPadding
        radius: 6
        color: root.backgroundColor

        Text {
            id: label
            anchors.centerIn: parent
            text: root.title
            textFormat: Text.PlainText
            color: root.foregroundColor
            font: root.font
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.action()
    }

    KeyboardFocusAndAction {
        id: keys
        onKeyPress: root.action()
    }

    // Centred on the frame's outline: half of it lies outside.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -border.width / 2
        radius: 6 + border.width / 2
        color: "transparent"
        border.width: root.isButtonFocused ? root.borderWidth : 0
        border.color: root.isButtonFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
    }

    ToolTip.text: title
    ToolTip.visible: hover.hovered && title.length > 0
    ToolTip.delay: 700
    HoverHandler {
        id: hover
    }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.action()
}

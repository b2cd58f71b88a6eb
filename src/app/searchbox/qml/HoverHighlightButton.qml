// A row button of the search box's drop-down: its label on a background
// that takes the hover colour while the pointer is over it or the keys
// stand on it. Pressing is not drawn differently.
import QtQuick
import Pagemoor.Controls

Item {
    id: button
    property string accessibleName
    default property alias label: content.data
    readonly property bool isHovered: area.containsMouse
    // The keys of the field stand on this row: lit as under the pointer, with a ring.
    property bool keyboardLit: false
    signal clicked()

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: button.clicked()

    Rectangle {
        anchors.fill: parent
        color: button.isHovered || button.keyboardLit ? ControlsEnvironment.colors.PaletteHoverBackgroundColor
                                                      : ControlsEnvironment.colors.PaletteAllOnes
    }
    KeyboardRowRing {
        visible: button.keyboardLit
    }
    Item {
        id: content
        anchors.fill: parent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}

// A row button of the search box's drop-down: its label on a background
// that takes the hover colour while the pointer is over it. Pressing is not
// drawn differently.
import QtQuick
import Pagemoor.Controls

Item {
    id: button
    property string accessibleName
    default property alias label: content.data
    readonly property bool isHovered: area.containsMouse
    signal clicked()

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: button.clicked()

    Rectangle {
        anchors.fill: parent
        color: button.isHovered ? ControlsEnvironment.colors.PaletteHoverBackgroundColor
                                : ControlsEnvironment.colors.PaletteAllOnes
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

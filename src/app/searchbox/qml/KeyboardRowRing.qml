// The ring around the drop-down's row that the field's keys stand on.
import QtQuick
import Pagemoor.Controls

Rectangle {
    objectName: "keyboardRowRing"
    anchors.fill: parent
    anchors.margins: 1
    radius: 3
    color: "transparent"
    border.width: 2
    border.color: ControlsEnvironment.colors.PaletteBrandPrimary
}

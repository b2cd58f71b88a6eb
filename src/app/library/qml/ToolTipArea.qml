// A tooltip for the item it fills, shown while the pointer rests on it.
import QtQuick
import QtQuick.Controls

MouseArea {
    property string text
    anchors.fill: parent
    hoverEnabled: true
    acceptedButtons: Qt.NoButton
    ToolTip.visible: containsMouse && text.length > 0
    ToolTip.delay: 700
    ToolTip.text: text
}

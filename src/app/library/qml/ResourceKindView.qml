// A book's resource kinds as rounded labels.
import QtQuick

Row {
    property var kinds: []
    spacing: 12
    Repeater {
        model: parent.kinds
        Rectangle {
            width: label.implicitWidth + 18; height: 28
            radius: 14
            color: "#EAF7FC"
            border.color: "#75CFEC"
            border.width: 1.15
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData
            Text { id: label; anchors.centerIn: parent; text: modelData; font.pixelSize: 14; color: "#000000" }
        }
    }
}

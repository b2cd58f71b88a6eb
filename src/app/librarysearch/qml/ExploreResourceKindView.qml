// The capsule badges of a catalogue hit's kind ("eBook", "Access Code", or
// the kind's own text). They take no clicks.
import QtQuick
import Pagemoor.Controls

Row {
    property var labels: []
    spacing: 8
    enabled: false
    Repeater {
        model: parent.labels
        delegate: Rectangle {
            height: 40
            width: label.implicitWidth + 32
            radius: height / 2
            color: ControlsEnvironment.colors.ThemeColor1A
            border.width: 1
            border.color: ControlsEnvironment.colors.ThemeColor3A
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData
            Text {
                id: label
                anchors.centerIn: parent
                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: "#000000"
            }
        }
    }
}

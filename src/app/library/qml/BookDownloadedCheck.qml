// The badge of a book on the device: a grey check in a white disc.
import QtQuick

Item {
    property real iconSize: 18
    width: iconSize + 4; height: iconSize + 8
    Rectangle {
        x: 0; y: 4
        width: parent.iconSize; height: width; radius: width / 2
        color: "white"
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 4; height: width; radius: width / 2
            color: "gray"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Downloaded Book")
            Text {
                anchors.centerIn: parent
                text: "\u2713"
                color: "white"
                font.pixelSize: parent.width * 0.8
                font.bold: true
            }
        }
        ToolTipArea { text: qsTr("Downloaded Book") }
    }
}

// The cover of a catalogue hit: the hit's cover once it has one, the
// default cover until then. It takes no clicks of its own.
import QtQuick

Item {
    id: cover
    property string source
    property real coverWidth: 220
    property real coverHeight: 292
    width: coverWidth; height: coverHeight
    enabled: false

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: "#4D000000"
        anchors.margins: -1
    }
    Image {
        objectName: "exploreCoverImage"
        anchors.fill: parent
        source: cover.source.length > 0 ? cover.source : "qrc:/images/default-cover.png"
        fillMode: Image.Stretch
        asynchronous: true
        sourceSize: Qt.size(cover.coverWidth * 2, cover.coverHeight * 2)
    }
}

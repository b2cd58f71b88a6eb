import QtQuick
import QtQuick.Layouts
import Pagemoor.Controls

// A promotional band: a picture filling 174 points (plus 20 of padding) in
// height, a large white header, an optional white description and a
// transparent call-to-action button, aligned to the leading edge, with 33
// points of space around the picture.
Item {
    id: root

    property string header
    // null or undefined: no description row; an empty string still makes one.
    property var descriptionString: null
    property url backgroundImage
    property string buttonLabel

    signal action()

    implicitWidth: 600
    implicitHeight: 174 + 2 * 20 + 2 * 33

    Item {
        id: band
        objectName: "band"
        anchors.fill: parent
        anchors.margins: 33
        clip: true

        Image {
            anchors.fill: parent
            source: root.backgroundImage
            fillMode: Image.PreserveAspectCrop
            Accessible.ignored: true
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 8

            Item { Layout.fillHeight: true }

            Text {
                objectName: "header"
                Layout.fillWidth: true
                text: root.header
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: "white"
                font.pixelSize: 30
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                objectName: "description"
                Layout.fillWidth: true
                visible: root.descriptionString !== null && root.descriptionString !== undefined
                text: visible ? root.descriptionString : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: "white"
                font.pixelSize: 14
            }

            BorderedButton {
                objectName: "button"
                Layout.preferredWidth: 205
                Layout.preferredHeight: 40
                title: root.buttonLabel
                clearBackground: true
                onAction: root.action()
            }
        }
    }
}

// Shown when a library search finds nothing at all: nothing matched the
// term, check the spelling and, with the store prompt on, an invitation to
// the store with its button. It reports the height of its content.
import QtQuick
import Pagemoor.Controls

Rectangle {
    id: root
    color: ControlsEnvironment.colors.PaletteTOCBackground

    Column {
        id: block
        objectName: "noResultsContent"
        anchors.centerIn: parent
        width: parent.width
        onHeightChanged: reporter.reportHeightIfChanged(height)
        Component.onCompleted: reporter.reportHeightIfChanged(height)

        Item { width: 1; height: 40 }
        // A magnifying glass over a cross.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120; height: 96
            Accessible.ignored: true
            Rectangle {
                x: 24; y: 14; width: 56; height: 56; radius: 28
                color: "transparent"
                border.width: 5; border.color: ControlsEnvironment.colors.ThemeColor9C
            }
            Rectangle {
                x: 70; y: 60; width: 38; height: 5; radius: 2.5
                rotation: 45; transformOrigin: Item.Left
                color: ControlsEnvironment.colors.ThemeColor9C
            }
            Repeater {
                model: [45, -45]
                delegate: Rectangle {
                    x: 38; y: 39.5; width: 28; height: 5; radius: 2.5
                    rotation: modelData
                    color: ControlsEnvironment.colors.ThemeColor9C
                }
            }
        }
        Item { width: 1; height: 74 }
        Text {
            objectName: "noResultsHeader"
            width: parent.width
            leftPadding: 24; rightPadding: 24
            text: noResults.fill(qsTr("We couldn\u2019t find a match for \u201c%1\u201d"), noResults.query)
            textFormat: Text.PlainText
            font.pixelSize: 20
            color: ControlsEnvironment.colors.PaletteBrightText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 14 }
        Text {
            width: parent.width
            leftPadding: 24; rightPadding: 24
            text: qsTr("Double-check your spelling, or try using a different search term")
            font.pixelSize: 16
            color: ControlsEnvironment.colors.PaletteBrightText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 14; visible: noResults.shopNowEnabled }
        Text {
            objectName: "storePrompt"
            visible: noResults.shopNowEnabled
            width: parent.width
            leftPadding: 24; rightPadding: 24
            textFormat: Text.StyledText
            text: noResults.storePromptHtml
            font.pixelSize: 16
            color: ControlsEnvironment.colors.PaletteBrightText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 24; visible: noResults.shopNowEnabled }
        ImageTextButton {
            objectName: "storeButton"
            visible: noResults.shopNowEnabled
            anchors.horizontalCenter: parent.horizontalCenter
            width: 284; height: 44
            title: noResults.quenlowStore ? qsTr("Explore the Quenlow Store") : qsTr("Visit our online store")
            radius: 20
            onAction: noResults.openStore()
        }
        Item { width: 1; height: noResults.shopNowEnabled ? 24 : 82 }
    }
}

// One QML feature block: its icon button beside its title and sentence, on
// a white ground; 139 high at the least (70 in the side block).
import QtQuick
import Pagemoor.Controls

Rectangle {
    id: block

    // {title, text, icon, circle} from the catalogue.
    property var entry
    property bool smallHeight: false
    signal chosen(string title)
    signal focusMe(Item item)

    color: ControlsEnvironment.colors.PaletteAllOnes
    implicitWidth: 320
    implicitHeight: Math.max(smallHeight ? 70 : 139, texts.implicitHeight) + 40

    Row {
        x: 20; y: 20
        width: parent.width - 40
        spacing: 8
        FeatureCardButton {
            objectName: "featureCardButton"
            circleAlways: block.entry.circle
            toolTip: block.entry.title
            baseImage: block.entry.icon
            onAction: block.chosen(block.entry.title)
            onFocusMe: block.focusMe(block)
        }
        Column {
            id: texts
            width: parent.width - 52
            spacing: 10
            Text {
                width: parent.width
                text: block.entry.title
                textFormat: Text.PlainText
                font.pixelSize: 20
                wrapMode: Text.WordWrap
                color: ControlsEnvironment.colors.PaletteBrightText
            }
            Text {
                width: parent.width
                text: block.entry.text
                textFormat: Text.PlainText
                font.pixelSize: 14
                wrapMode: Text.WordWrap
                color: ControlsEnvironment.colors.PaletteBrightText
            }
        }
    }
}

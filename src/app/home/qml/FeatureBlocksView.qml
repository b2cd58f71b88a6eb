// A QML row of feature blocks under its heading and description: the
// library's row (two blocks with room between them) or "Read & Study"
// (its blocks sharing the width).
import QtQuick
import QtQuick.Layouts
import Pagemoor.Controls

ColumnLayout {
    id: row

    property string heading
    property string description
    property var blocks: []
    property bool readAndStudy: false
    signal focusMe(Item item)

    spacing: 24

    ColumnLayout {
        Layout.leftMargin: 33; Layout.rightMargin: 33
        spacing: 8
        Text {
            text: row.heading
            textFormat: Text.PlainText
            font.family: "Roboto Slab"
            font.pixelSize: 32; font.weight: Font.DemiBold
            color: ControlsEnvironment.colors.PaletteBrightText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: row.description
            textFormat: Text.PlainText
            font.pixelSize: 14
            lineHeight: 18; lineHeightMode: Text.FixedHeight
            wrapMode: Text.WordWrap
            color: ControlsEnvironment.colors.PaletteBrightText
        }
    }
    RowLayout {
        Layout.leftMargin: 33; Layout.rightMargin: 33
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: row.blocks
            delegate: FeatureBlock {
                required property var modelData
                entry: modelData
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 1
                onChosen: (title) => home.chooseBlock(title)
                onFocusMe: (item) => row.focusMe(item)
            }
        }
    }
}

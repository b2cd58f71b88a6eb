import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pagemoor.Controls

// The tip telling that AI-enhanced voices can be used with this book: a
// star, a heading, a short text and a close button, at most 380 wide and as
// tall as its text needs. It only lays out and reports the close button, on
// `viewModel.dismissTapped`; its host decides when it shows and closes it.
Item {
    id: root

    readonly property var colors: ControlsEnvironment.colors
    readonly property alias closeButton: close

    width: Math.min(380, implicitWidth)
    implicitWidth: 380
    implicitHeight: row.implicitHeight + 2 * 20

    // The popover's own ground, in either look (the view's surface is opaque).
    Rectangle {
        anchors.fill: parent
        color: root.colors.PaletteLightDarkBackground
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 20
        anchors.leftMargin: 20 + 16
        anchors.rightMargin: 20 + 16
        spacing: 0

        Text {
            objectName: "aiVoicesTipStar"
            Layout.alignment: Qt.AlignTop
            text: "\u2605"
            font.pixelSize: 18
            color: root.colors.PaletteBrandPrimary
            Accessible.ignored: true
        }
        Item { implicitWidth: 10 }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 0
            Text {
                objectName: "aiVoicesTipHeading"
                Layout.fillWidth: true
                text: qsTr("AI-enhanced voices are on")
                font.family: "Roboto"
                font.weight: Font.DemiBold
                font.pixelSize: 16
                color: root.colors.PaletteBrightText
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { implicitHeight: 5 }
            Text {
                objectName: "aiVoicesTipText"
                Layout.fillWidth: true
                text: qsTr("This book can be read aloud with AI-enhanced voices. Choose one in the read-aloud settings.")
                font.family: "Roboto"
                font.pixelSize: 14
                color: root.colors.PaletteBrighterText
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item { implicitWidth: 10 }
        ToolButton {
            id: close
            objectName: "aiVoicesTipClose"
            Layout.alignment: Qt.AlignTop
            flat: true
            contentItem: Text {
                text: "\u2715"
                font.pixelSize: 12
                font.weight: Font.Medium
                color: root.colors.PaletteBrighterText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Item {}
            Accessible.name: qsTr("Close")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Close")
            onClicked: if (viewModel) viewModel.dismissTapped()
        }
    }
}

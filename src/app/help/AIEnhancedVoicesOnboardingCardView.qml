import QtQuick
import QtQuick.Layouts
import Pagemoor.Controls
import Pagemoor.Help

// The card that offers read aloud's AI-enhanced voices: a greeting, a short
// message, Try It and Maybe Later. It only reports the choice, through the
// host's `viewModel` (confirmTapped, dismissTapped); the host closes it.
Item {
    id: root

    readonly property var colors: ControlsEnvironment.colors
    readonly property alias tryItButton: tryIt
    readonly property alias maybeLaterButton: maybeLater
    // The greeting's format holds one text placeholder for the waving hand.
    readonly property string titleFormat: HelpTexts.text("ai_voice_onboarding_title")
    readonly property string title: titleFormat.indexOf("%1") >= 0 ? titleFormat.arg("\u{1F44B}") : titleFormat

    implicitWidth: Math.min(400, column.implicitWidth + 40)
    implicitHeight: column.implicitHeight + 20

    Rectangle {
        anchors.fill: parent
        color: root.colors.PaletteLightDarkBackground
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 0

        Text {
            objectName: "aiVoicesTitle"
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            // The brand's onboarding colour: its link colour, light and dark.
            color: root.colors.PaletteLinkText
            font.family: "Roboto"
            font.bold: true
            font.pixelSize: 24
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.preferredHeight: 8 }
        Text {
            objectName: "aiVoicesMessage"
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            text: HelpTexts.text("ai_voice_onboarding_msg")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: root.colors.PaletteBrightText
            font.family: "Roboto"
            font.pixelSize: 16
        }
        Item { Layout.preferredHeight: 20 }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            SquareBorderedButton {
                id: tryIt
                objectName: "tryItButton"
                title: qsTr("Try It")
                minimumWidth: 128
                minimumHeight: 22
                font.family: "Roboto"
                font.pixelSize: 13
                foregroundColor: "#FFFFFF"
                backgroundColor: root.colors.ThemeColor6A
                // Tab goes on to Maybe Later; Shift-Tab leaves the row.
                tabPress: function(direction) {
                    if (direction !== KeyboardTab.forward)
                        return false;
                    maybeLater.requestFocus = true;
                    return true;
                }
                onAction: viewModel.confirmTapped()
            }
            SquareBorderedButton {
                id: maybeLater
                objectName: "maybeLaterButton"
                title: qsTr("Maybe Later")
                minimumWidth: 128
                minimumHeight: 22
                font.family: "Roboto"
                font.pixelSize: 13
                foregroundColor: root.colors.PaletteBrightText
                backgroundColor: root.colors.PaletteAllOnes
                // Shift-Tab goes back to Try It; Tab leaves the row.
                tabPress: function(direction) {
                    if (direction !== KeyboardTab.backward)
                        return false;
                    tryIt.requestFocus = true;
                    return true;
                }
                onAction: viewModel.dismissTapped()
            }
        }
        Item { Layout.preferredHeight: 20 }
    }
}

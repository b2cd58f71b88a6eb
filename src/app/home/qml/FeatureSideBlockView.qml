// "Read & Study" with practice questions on, in the QML build: the reading
// blocks, compact, beside the card that presents the practice questions,
// whose "LearnMore" button opens their product page.
import QtQuick
import QtQuick.Layouts
import Pagemoor.Controls

ColumnLayout {
    id: side
    signal focusMe(Item item)
    spacing: 16

    Text {
        Layout.leftMargin: 33; Layout.topMargin: 33
        text: qsTr("Read & Study")
        textFormat: Text.PlainText
        font.pixelSize: 20
        color: ControlsEnvironment.colors.PaletteBrightText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        Layout.leftMargin: 33 + 24; Layout.rightMargin: 33
        Layout.fillWidth: true
        text: qsTr("Learn how to use your reader to its full potential.")
        textFormat: Text.PlainText
        font.pixelSize: 14
        wrapMode: Text.WordWrap
        color: ControlsEnvironment.colors.PaletteBrightText
    }
    RowLayout {
        Layout.leftMargin: 33; Layout.rightMargin: 33; Layout.bottomMargin: 33
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            Repeater {
                model: home.readAndStudyBlocks
                delegate: FeatureBlock {
                    required property var modelData
                    Layout.fillWidth: true
                    entry: modelData
                    smallHeight: true
                    onChosen: (title) => home.chooseBlock(title)
                    onFocusMe: (item) => side.focusMe(item)
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumHeight: 300
            Layout.preferredHeight: 300
            clip: true
            Image {
                anchors.fill: parent
                source: "image://homeimages/picture/drillwise"
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectCrop
                Accessible.ignored: true
            }
            Item {
                width: 250
                height: parent.height
                clip: true
                Image {
                    anchors.fill: parent
                    opacity: 0.9
                    source: "image://homeimages/picture/drillwiseOverlay"
                    sourceSize: Qt.size(width, height)
                    fillMode: Image.PreserveAspectCrop
                    Accessible.ignored: true
                }
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    Row {
                        spacing: 8
                        Image {
                            width: 22; height: 22
                            sourceSize: Qt.size(44, 44)
                            source: "image://homeimages/icon/ffffff/AppIcon"
                            Accessible.ignored: true
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Pagemoor + Drillwise")
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            color: "white"
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Studying Just Got a Whole Lot Easier with Pagemoor\u00ae Drillwise\u2122")
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        wrapMode: Text.WordWrap
                        color: "white"
                    }
                    Item { Layout.fillHeight: true }
                    BorderedButton {
                        objectName: "drillwiseLearnMore"
                        Layout.preferredWidth: 141; Layout.preferredHeight: 40
                        title: qsTr("Learn More")
                        clearBackground: true
                        onAction: home.learnMore()
                    }
                }
            }
        }
    }
}

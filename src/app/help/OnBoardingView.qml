import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pagemoor.Controls

// The onboarding banner of the screens built in QML: a white rounded banner
// with the round icon, a heading, an explanation with the primary button
// beside it and a close button in the top-trailing corner, on the page's
// colour, inside a transparent border. It keeps no state: the host decides
// whether it shows and what its buttons do, told through `action`.
Item {
    id: root

    enum OnBoardingAction { Close, PrimaryButton }

    // The user's state the host hands over; the banner reads nothing from it.
    property var userState: null
    // An icon of the card ("home_icon", "book_icon_new", "heart_icon").
    property string iconName
    property string title
    property string description
    property string buttonTitle
    property real borderSize: 0
    // The primary button's tooltip and accessible description.
    property string toolTip

    readonly property var colors: ControlsEnvironment.colors
    readonly property bool dark: ControlsEnvironment.dark
    readonly property color circleColor: dark ? colors.PaletteBrandHomeIconColor : colors.PaletteBrandHomeIconBackground
    readonly property color tintColor: dark ? colors.PaletteBrandHomeIconBackground : colors.PaletteBrandHomeIconColor
    readonly property alias primaryButton: primary
    readonly property alias closeButton: close

    // OnBoardingView.Close or OnBoardingView.PrimaryButton, once per press.
    signal action(int kind)

    implicitWidth: 640
    implicitHeight: banner.implicitHeight + 2 * borderSize

    Rectangle {
        id: surround
        objectName: "onBoardingSurround"
        anchors.fill: parent
        anchors.margins: root.borderSize
        color: root.colors.PaletteTOCBackground

        Rectangle {
            id: banner
            objectName: "onBoardingBanner"
            anchors.fill: parent
            radius: 8
            color: root.colors.PaletteAllOnes
            implicitHeight: Math.max(83, texts.implicitHeight)

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 44
                spacing: 0

                Item {
                    objectName: "onBoardingIcon"
                    Layout.preferredWidth: 83
                    Layout.preferredHeight: 83
                    Layout.alignment: Qt.AlignVCenter
                    Accessible.ignored: true
                    Rectangle {
                        objectName: "onBoardingCircle"
                        anchors.centerIn: parent
                        width: 79
                        height: 79
                        radius: width / 2
                        antialiasing: true
                        color: root.circleColor
                    }
                    Image {
                        anchors.centerIn: parent
                        width: 35
                        height: 35
                        sourceSize: Qt.size(70, 70)
                        fillMode: Image.PreserveAspectFit
                        source: root.iconName.length > 0
                                ? ControlsEnvironment.tintedImage(":/pagemoor/help/icons/" + root.iconName + ".svg",
                                                                  root.tintColor)
                                : ""
                        Accessible.ignored: true
                    }
                }

                ColumnLayout {
                    id: texts
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    spacing: ControlsEnvironment.defaultPadding

                    Item { Layout.preferredHeight: 32 - texts.spacing }
                    Text {
                        objectName: "onBoardingTitle"
                        Layout.fillWidth: true
                        text: root.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                        color: root.colors.PaletteBrightText
                        font.pixelSize: 24
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Accessible.description: qsTr("heading level 1")
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text {
                            objectName: "onBoardingDescription"
                            Layout.fillWidth: true
                            text: root.description
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignLeft
                            color: root.colors.PaletteBrightText
                            font.pixelSize: 16
                            font.weight: Font.Light
                        }
                        Item { Layout.preferredWidth: 10 }
                        BorderedButton {
                            id: primary
                            objectName: "onBoardingButton"
                            Layout.preferredWidth: 160
                            Layout.preferredHeight: 36
                            Layout.alignment: Qt.AlignVCenter
                            title: root.buttonTitle
                            onAction: root.action(OnBoardingView.PrimaryButton)
                            ToolTip.text: root.toolTip
                            Accessible.description: root.toolTip
                        }
                        Item { Layout.preferredWidth: 42 }
                    }
                    Item { Layout.preferredHeight: 32 - texts.spacing }
                }
            }

            MouseCircleButton {
                id: close
                objectName: "onBoardingClose"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: ControlsEnvironment.defaultPadding / 2
                anchors.rightMargin: ControlsEnvironment.defaultPadding / 2
                toolTip: qsTr("Close")
                baseImage: ":/pagemoor/controls/icons/x_large_icon.svg"
                onAction: root.action(OnBoardingView.Close)
            }
        }
    }
}

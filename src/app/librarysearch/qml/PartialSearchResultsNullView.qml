// Stands in a results tab that found nothing while the other tab found
// something: which kind of match is missing, and the other tab's name as a
// link. The whole view is one button that leads to the other tab.
import QtQuick
import Pagemoor.Controls

Item {
    id: root
    // 0: the titles tab, 1: the content tab (the tab without matches).
    property int tab: 0
    property string query
    signal action()

    readonly property string header: results.fill(tab === 0 ? qsTr("We couldn\u2019t find a title match for \u201c%1\u201d")
                                                             : qsTr("We couldn\u2019t find a content match for \u201c%1\u201d"),
                                                  query)
    readonly property string otherTab: tab === 0 ? qsTr("Book Content tab") : qsTr("Titles tab")

    implicitHeight: Math.max(235, stack.implicitHeight)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: header + qsTr(". Check results in the ") + otherTab + qsTr(", or try using a different search term")
    Accessible.onPressAction: root.action()
    Keys.onReturnPressed: root.action()
    Keys.onSpacePressed: root.action()

    Rectangle {
        anchors.fill: parent
        color: ControlsEnvironment.colors.PaletteTOCBackground
        border.width: root.activeFocus && ControlsEnvironment.fullKeyboardAccess ? 3 : 0
        border.color: ControlsEnvironment.colors.PaletteBrandSecondary
    }
    Column {
        id: stack
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Text {
            objectName: "partialHeader"
            width: parent.width
            text: root.header
            textFormat: Text.PlainText
            font.pixelSize: 20
            color: ControlsEnvironment.colors.PaletteBrightText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: qsTr("Check results in the")
            font.pixelSize: 16
            color: ControlsEnvironment.colors.PaletteBrightText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Column {
            width: parent.width
            spacing: 2
            Text {
                objectName: "partialLink"
                width: parent.width
                text: root.otherTab
                font.pixelSize: 20; font.bold: true
                color: ControlsEnvironment.colors.PaletteBrandPrimary
                horizontalAlignment: Text.AlignHCenter
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 140; height: 1
                color: ControlsEnvironment.colors.PaletteBrandPrimary
            }
        }
        Text {
            width: parent.width
            text: qsTr(", or try using a different search term")
            font.pixelSize: 16
            color: ControlsEnvironment.colors.PaletteBrightText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.action()
    }
}

// A rounded button of the library (filled when primary), 230 by 40.
import QtQuick

Rectangle {
    id: button
    property string text
    property bool primary: true
    property color accent: libraryColors.brand
    signal clicked()

    width: 230; height: 40
    radius: 20
    color: primary || area.containsMouse ? accent : "transparent"
    border.color: button.activeFocus ? libraryColors.focusRing : accent
    border.width: button.activeFocus ? 3 : 2
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()
    Text {
        anchors.centerIn: parent
        text: button.text
        color: button.primary || area.containsMouse ? "white" : button.accent
        font.pixelSize: 14
        font.weight: Font.Medium
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    ToolTipArea { text: button.text }
}

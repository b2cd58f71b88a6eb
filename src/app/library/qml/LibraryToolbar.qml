// The row above a shelf: the Store button at its trailing end.
import QtQuick

Item {
    id: toolbar
    property bool shopNowEnabled: false
    signal storeTapped()
    implicitHeight: 36

    Rectangle {
        id: store
        objectName: "storeButton"
        visible: toolbar.shopNowEnabled
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: storeRow.implicitWidth + 20; height: 32
        radius: 6
        color: storeArea.containsMouse ? libraryColors.hover : "transparent"
        border.width: store.activeFocus ? 2 : 0
        border.color: libraryColors.focusRing
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Store")
        Accessible.description: qsTr("Visit our online store")
        Accessible.onPressAction: toolbar.storeTapped()
        Keys.onReturnPressed: toolbar.storeTapped()
        Keys.onSpacePressed: toolbar.storeTapped()
        Row {
            id: storeRow
            anchors.centerIn: parent
            spacing: 8
            Text { text: "\u{1F3F7}"; font.pixelSize: 16; color: libraryColors.text; anchors.verticalCenter: parent.verticalCenter }
            Text { text: qsTr("Store"); font.pixelSize: 14; color: libraryColors.text; anchors.verticalCenter: parent.verticalCenter }
        }
        MouseArea { id: storeArea; anchors.fill: parent; hoverEnabled: true; onClicked: toolbar.storeTapped() }
        ToolTipArea { text: qsTr("Visit our online store") }
    }
}

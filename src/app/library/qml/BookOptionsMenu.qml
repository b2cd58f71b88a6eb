// The "More Options" menu of a book card: one row per action of the book,
// below the card's three-dot button. Up and Down move between the rows,
// Return or Space chooses one, Escape or a click beside the menu closes it;
// the focus then goes back to the three-dot button.
import QtQuick
import QtQuick.Controls

Popup {
    id: menu
    objectName: "bookOptionsMenu"
    property var options
    property Item anchorButton: null

    // Below the three-dot button, kept inside the view.
    function openAt(button) {
        anchorButton = button
        const place = button.mapToItem(parent, 0, button.height + 4)
        x = Math.max(8, Math.min(place.x, parent.width - width - 8))
        y = Math.max(8, Math.min(place.y, parent.height - height - 8))
    }

    Connections {
        target: menu.options
        function onOpenChanged() {
            if (menu.options.open)
                menu.open()
            else
                menu.close()
        }
    }
    modal: false
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: if (rows.count > 0) rows.itemAt(0).forceActiveFocus()
    onClosed: {
        if (options && options.open)
            options.dismiss()
        if (anchorButton)
            anchorButton.forceActiveFocus()
    }

    background: Rectangle {
        color: libraryColors.panel
        radius: 8
        border.color: libraryColors.dark ? "#40ffffff" : "#26000000"
    }
    contentItem: Column {
        topPadding: 12; bottomPadding: 12; leftPadding: 6; rightPadding: 6
        Accessible.role: Accessible.PopupMenu
        Accessible.name: menu.options ? menu.options.title : ""
        Repeater {
            id: rows
            model: menu.options ? menu.options.rows : []
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "row:" + modelData.key
                width: Math.max(label.implicitWidth + 32, 180)
                height: (modelData.gap ? 6 : 0) + 30
                activeFocusOnTab: true
                Accessible.role: Accessible.MenuItem
                Accessible.name: modelData.title
                Accessible.onPressAction: menu.options.choose(modelData.key)
                Keys.onReturnPressed: menu.options.choose(modelData.key)
                Keys.onEnterPressed: menu.options.choose(modelData.key)
                Keys.onSpacePressed: menu.options.choose(modelData.key)
                Keys.onDownPressed: if (index + 1 < rows.count) rows.itemAt(index + 1).forceActiveFocus()
                Keys.onUpPressed: if (index > 0) rows.itemAt(index - 1).forceActiveFocus()
                Rectangle {
                    y: row.modelData.gap ? 6 : 0
                    width: parent.width; height: 30
                    radius: 4
                    color: row.activeFocus || area.containsMouse ? libraryColors.link : "transparent"
                    Text {
                        id: label
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.title
                        font.pixelSize: 13
                        color: row.activeFocus || area.containsMouse ? "white" : libraryColors.brighterText
                    }
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: menu.options.choose(row.modelData.key)
                        // Every row's tooltip is its title.
                        ToolTip.visible: containsMouse
                        ToolTip.delay: 700
                        ToolTip.text: row.modelData.title
                    }
                }
            }
        }
    }
}

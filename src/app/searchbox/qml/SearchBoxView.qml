// The search field of the QML search box: a magnifier, the text and, while
// there is text, a clear button, in a rounded box. Typing, Return, Escape,
// the clear button and the pointer go to the box's view model; the
// drop-down is a view of its own.
import QtQuick
import Pagemoor.Controls

Item {
    id: root
    // The pointer counts as over the field anywhere in the rounded box.
    property alias field: input
    // Escape with the drop-down closed: the page decides.
    signal escapeWithDropdownClosed()

    // The text last told to the view model: a text written and written back
    // in one turn of the event loop is no change.
    property string reportedText: ""

    function focusField() {
        input.forceActiveFocus(Qt.OtherFocusReason)
    }

    function reportText() {
        if (viewModel.searchText === reportedText)
            return
        reportedText = viewModel.searchText
        viewModel.searchTextChanged(reportedText)
    }

    Connections {
        target: viewModel
        function onSearchTextPublished() {
            if (input.text !== viewModel.searchText)
                input.text = viewModel.searchText
            Qt.callLater(root.reportText)
        }
    }

    Rectangle {
        id: box
        objectName: "searchFieldBox"
        anchors.fill: parent
        radius: 5
        color: ControlsEnvironment.colors.PaletteAllOnes
        border.width: 1
        border.color: ControlsEnvironment.colors.PaletteBrightText

        HoverHandler {
            id: hover
            onHoveredChanged: hovered ? viewModel.mouseEnteredSearchField() : viewModel.mouseLeftSearchField()
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 7
            anchors.rightMargin: 3
            anchors.topMargin: 3
            anchors.bottomMargin: 3
            spacing: 5

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 13; height: 13
                source: ControlsEnvironment.tintedImage(":/pagemoor/searchbox/icons/magnifier.svg",
                                                        ControlsEnvironment.colors.PaletteUnselectedButton)
                sourceSize: Qt.size(26, 26)
                Accessible.ignored: true
            }

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 13 - parent.spacing - (clearButton.visible ? clearButton.width + parent.spacing : 0)
                height: input.implicitHeight
                TextInput {
                    id: input
                    objectName: "searchField"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    font.pixelSize: 13
                    color: ControlsEnvironment.colors.PaletteNormalText
                    selectByMouse: true
                    clip: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: viewModel.placeholderString
                    onTextEdited: viewModel.searchText = text
                    onAccepted: viewModel.searchFor(viewModel.searchText, 2)
                    onActiveFocusChanged: viewModel.fieldFocusChanged(activeFocus)
                    // Tab and Shift-Tab leave the box for the controls around
                    // it, and the drop-down closes.
                    Keys.onTabPressed: {
                        viewModel.escapeDropdown()
                        ControlsEnvironment.moveFocus(input, true)
                    }
                    Keys.onBacktabPressed: {
                        viewModel.escapeDropdown()
                        ControlsEnvironment.moveFocus(input, false)
                    }
                    // The arrows walk the drop-down's rows while the field
                    // keeps the keyboard; Return or Space chooses the row the
                    // keys stand on; Escape closes the drop-down.
                    Keys.onDownPressed: viewModel.keyDown()
                    Keys.onUpPressed: function(event) { event.accepted = viewModel.keyUp() }
                    Keys.onReturnPressed: function(event) { event.accepted = viewModel.activateKeyboardRow() }
                    Keys.onEnterPressed: function(event) { event.accepted = viewModel.activateKeyboardRow() }
                    Keys.onSpacePressed: function(event) { event.accepted = viewModel.activateKeyboardRow() }
                    Keys.onEscapePressed: {
                        if (!viewModel.escapeDropdown())
                            root.escapeWithDropdownClosed()
                    }
                }
                Text {
                    anchors.fill: input
                    visible: input.text.length === 0
                    text: viewModel.placeholderString
                    font.pixelSize: 13
                    color: ControlsEnvironment.colors.PaletteLightText
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }

            Item {
                id: clearButton
                objectName: "clearButton"
                visible: viewModel.searchText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 16; height: 16
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Cancel search")
                Accessible.onPressAction: viewModel.clearSearch()
                Image {
                    anchors.centerIn: parent
                    width: 13; height: 13
                    source: ControlsEnvironment.tintedImage(":/pagemoor/searchbox/icons/xmark-circle.svg",
                                                            ControlsEnvironment.colors.PaletteUnselectedButton)
                    sourceSize: Qt.size(26, 26)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: viewModel.clearSearch()
                }
            }
        }

        // The focus ring while the field has the keyboard and the keys stand
        // on no row of the drop-down.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: 1
            radius: box.radius - 1
            color: "transparent"
            visible: input.activeFocus && viewModel.keyboardRow < 0
            border.width: 2
            border.color: ControlsEnvironment.colors.PaletteBrandPrimary
        }
    }
}

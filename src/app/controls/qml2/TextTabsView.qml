import QtQuick
import QtQuick.Controls
import Pagemoor.Controls

// A row of text tabs with a selection underline above the content of the
// selected tab. The caller owns the selection (selectedTabID, written back
// here when the user picks a tab) and builds each tab's content from its id
// through `content`, a component with a `tabId` property. Every tab's
// content exists; those not selected are hidden, take no input and are
// silent for assistive technology. Nothing animates.
Item {
    id: root

    // [{ id, title, tagText }] in display order; tagText is carried, not shown.
    property var tabs: []
    property string tabBarAccessibilityLabel
    property var selectedTabID
    property Component content
    property real horizontalInset: 16
    property real tabSpacing: 24
    property real underlineHeight: 3
    property color selectedTextColor: ControlsEnvironment.colors.PaletteBrighterText
    property color unselectedTextColor: ControlsEnvironment.colors.PaletteUnselectedButton
    property color underlineColor: ControlsEnvironment.colors.PaletteBrandPrimary
    property color backgroundColor: "transparent"
    readonly property real tabBarHeight: 43

    // Told of every tab the user picks, also the one already selected.
    signal selectionChange(var id)

    // The bound id when a tab has it, else the first tab's; the bound id without tabs.
    readonly property var effectiveSelectedTabID: {
        if (!tabs || tabs.length === 0)
            return selectedTabID;
        for (let i = 0; i < tabs.length; ++i)
            if (tabs[i].id === selectedTabID)
                return selectedTabID;
        return tabs[0].id;
    }

    function selectTab(id) {
        selectedTabID = id;
        selectionChange(id);
    }

    // Run each time the view comes on screen, not when tabs change later.
    function normalizeSelection() {
        if (selectedTabID !== effectiveSelectedTabID)
            selectedTabID = effectiveSelectedTabID;
    }

    Component.onCompleted: if (visible) normalizeSelection()
    onVisibleChanged: if (visible) normalizeSelection()

    implicitWidth: 400
    implicitHeight: 300

    Rectangle {
        anchors.fill: parent
        color: root.backgroundColor
    }

    component TabButtonView: Item {
        id: tab
        property string title
        property bool isSelected: false
        signal action()

        implicitWidth: label.implicitWidth
        implicitHeight: root.tabBarHeight
        width: implicitWidth
        height: implicitHeight

        Text {
            id: label
            width: parent.width
            height: root.tabBarHeight - root.underlineHeight
            text: tab.title
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            font.weight: Font.Medium
            color: tab.isSelected ? root.selectedTextColor : root.unselectedTextColor
        }

        Rectangle {
            objectName: "underline"
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.underlineHeight
            color: root.underlineColor
            opacity: tab.isSelected ? 1 : 0
            Accessible.ignored: true
        }

        MouseArea {
            anchors.fill: parent
            onClicked: tab.action()
        }

        KeyboardFocusAndAction {
            id: keys
            onKeyPress: tab.action()
        }

        Rectangle {
            anchors.fill: parent
            radius: 4
            color: "transparent"
            border.width: keys.isFocused ? 3 : 0
            border.color: keys.isFocused ? ControlsEnvironment.colors.PaletteBrandSecondary : "transparent"
        }

        ToolTip.text: title
        ToolTip.visible: tabHover.hovered && title.length > 0
        ToolTip.delay: 700
        HoverHandler {
            id: tabHover
        }

        Accessible.role: Accessible.PageTab
        Accessible.name: title
        Accessible.selected: isSelected
        Accessible.selectable: true
        Accessible.onPressAction: tab.action()
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            id: bar
            objectName: "tabBar"
            width: parent.width
            height: root.tabBarHeight
            Accessible.role: Accessible.PageTabList
            Accessible.name: root.tabBarAccessibilityLabel

            Row {
                x: root.horizontalInset
                spacing: root.tabSpacing
                Repeater {
                    model: root.tabs
                    delegate: TabButtonView {
                        required property var modelData
                        objectName: "tab_" + modelData.id
                        title: modelData.title
                        isSelected: modelData.id === root.effectiveSelectedTabID
                        onAction: root.selectTab(modelData.id)
                    }
                }
            }
        }

        Item {
            id: contentArea
            objectName: "contentArea"
            width: parent.width
            height: parent.height - root.tabBarHeight
            clip: true

            // Every other tab's content, present but hidden behind the selected one.
            Repeater {
                model: root.tabs
                delegate: Loader {
                    required property var modelData
                    readonly property bool selectedOne: modelData.id === root.effectiveSelectedTabID
                    objectName: "hiddenContent_" + modelData.id
                    anchors.fill: parent
                    active: !selectedOne && root.content !== null
                    visible: false
                    enabled: false
                    sourceComponent: root.content
                    onLoaded: item.tabId = modelData.id
                    Accessible.ignored: true
                }
            }

            Loader {
                objectName: "selectedContent"
                anchors.fill: parent
                sourceComponent: root.content
                onLoaded: item.tabId = Qt.binding(function() { return root.effectiveSelectedTabID; })
            }
        }
    }
}

// One horizontal lane of cards without a scroll bar: arrows page it by one
// visible width, fades at its edges show that more lies that way, and a
// card that takes the keyboard is brought into sight.
import QtQuick
import Pagemoor.Controls

Item {
    id: lane
    property color fadeColor: ControlsEnvironment.colors.PaletteTOCBackground
    property real fadeWidth: 80
    property real spacing: 30
    default property alias cards: row.data
    readonly property bool canScrollLeft: flick.contentX > 1
    readonly property bool canScrollRight: flick.contentX + flick.width < flick.contentWidth - 1
    readonly property alias flickable: flick

    implicitHeight: row.implicitHeight

    function ensureVisible(item) {
        const at = item.mapToItem(row, 0, 0)
        if (at.x < flick.contentX)
            flick.contentX = Math.max(0, at.x - 12)
        else if (at.x + item.width > flick.contentX + flick.width)
            flick.contentX = Math.min(flick.contentWidth - flick.width, at.x + item.width - flick.width + 12)
    }
    function page(forward) {
        const target = flick.contentX + (forward ? flick.width : -flick.width)
        flick.contentX = Math.max(0, Math.min(Math.max(0, flick.contentWidth - flick.width), target))
    }

    HoverHandler { id: hover }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Behavior on contentX {
            enabled: !ControlsEnvironment.reduceMotion
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }
        Row {
            id: row
            spacing: lane.spacing
        }
    }
    Rectangle {
        visible: lane.canScrollLeft
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: lane.fadeWidth
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: lane.fadeColor }
            GradientStop { position: 1; color: Qt.rgba(lane.fadeColor.r, lane.fadeColor.g, lane.fadeColor.b, 0) }
        }
    }
    Rectangle {
        visible: lane.canScrollRight
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: lane.fadeWidth
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(lane.fadeColor.r, lane.fadeColor.g, lane.fadeColor.b, 0) }
            GradientStop { position: 1; color: lane.fadeColor }
        }
    }
    Repeater {
        model: [false, true]
        delegate: Rectangle {
            objectName: modelData ? "scrollRight" : "scrollLeft"
            readonly property bool forward: modelData
            visible: (forward ? lane.canScrollRight : lane.canScrollLeft) && (hover.hovered || ControlsEnvironment.fullKeyboardAccess)
            x: forward ? lane.width - width - 4 : 4
            y: 146 - height / 2
            width: 52; height: 52; radius: 26
            color: ControlsEnvironment.colors.PaletteAllOnes
            border.width: 1
            border.color: ControlsEnvironment.colors.PaletteDarkItemBorder
            Accessible.role: Accessible.Button
            Accessible.name: forward ? qsTr("Scroll right") : qsTr("Scroll left")
            Accessible.onPressAction: lane.page(forward)
            Image {
                anchors.centerIn: parent
                width: 10; height: 18
                source: ControlsEnvironment.tintedImage(":/pagemoor/searchbox/icons/chevron-right.svg",
                                                        ControlsEnvironment.colors.PaletteBrighterText)
                mirror: !parent.forward
            }
            MouseArea {
                anchors.fill: parent
                onClicked: lane.page(parent.forward)
            }
        }
    }
}

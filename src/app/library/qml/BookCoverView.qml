// A book's cover as a button: its primary action (open, download or cancel),
// a focus ring, a slight zoom under the pointer, and the download badge in
// its top trailing corner.
import QtQuick

FocusScope {
    id: cover
    property string source
    property string downloadState
    property real progress: 0
    property string label
    property real cardWidth: 110
    property real cardHeight: 146
    property real iconSize: 18
    property bool showDownloadIcon: true
    property bool reduceMotion: accessibility.reduceMotion
    // The ring shows for keyboard focus only while full keyboard access is on.
    property bool keyboardAccess: accessibility.fullKeyboardAccessEnabled
    readonly property bool showsFocus: activeFocus && keyboardAccess
    signal activated()
    signal tabPressed(bool forward)
    // The picture (the book's cover, or the default one without) is drawn.
    signal shown()

    width: cardWidth; height: cardHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: cover.activated()
    Keys.onReturnPressed: cover.activated()
    Keys.onEnterPressed: cover.activated()
    Keys.onSpacePressed: cover.activated()

    Item {
        id: body
        objectName: "coverBody"
        anchors.fill: parent
        // The tooltip area lies on top and takes the hover.
        scale: tip.containsMouse && !cover.reduceMotion ? 1.06 : 1.0
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 4
            radius: 4
            color: "#40000000"
        }
        Image {
            id: image
            objectName: "coverImage"
            anchors.fill: parent
            source: cover.source
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(cover.cardWidth * 2, cover.cardHeight * 2)
            clip: true
            onStatusChanged: if (status === Image.Ready) cover.shown()
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: "transparent"
            border.width: cover.showsFocus ? 3 : 0
            border.color: libraryColors.focusRing
        }
        Rectangle {
            anchors.fill: parent
            visible: cover.downloadState === "downloading"
            color: "#B3000000"
        }
        Loader {
            active: cover.showDownloadIcon && cover.downloadState === "downloading"
            anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 6
            width: cover.iconSize; height: cover.iconSize
            sourceComponent: BookDownloadIndicator { progress: cover.progress; reduceMotion: cover.reduceMotion }
        }
        Loader {
            active: cover.showDownloadIcon && cover.downloadState === "device"
            anchors.top: parent.top; anchors.right: parent.right
            sourceComponent: BookDownloadedCheck { iconSize: cover.iconSize }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: cover.activated()
    }
    ToolTipArea { id: tip; text: cover.label }
}

// The book information panel of the QML build: cover, kinds, title and
// edition, the facts with the URL and its copy button, and while the book is
// on the device "Check for Book Updates" and "Remove from Device".
import QtQuick

Item {
    id: root
    function focusCover() { cover.forceActiveFocus() }
    // Escape anywhere in the panel closes it.
    Keys.onEscapePressed: info.close()

    MouseArea {
        objectName: "closeArea"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: panel.left }
        onClicked: info.close()
    }
    Rectangle {
        id: panel
        objectName: "panel"
        width: 460
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        color: libraryColors.panel
        Accessible.role: Accessible.Pane
        Accessible.name: qsTr("Book Information")
        Rectangle { width: 8; x: -8; height: parent.height; gradient: Gradient { orientation: Gradient.Horizontal; GradientStop { position: 0; color: "transparent" } GradientStop { position: 1; color: "#29000000" } } }

        Flickable {
            anchors.fill: parent
            contentHeight: content.implicitHeight + 24
            clip: true
            Column {
                id: content
                x: 16; y: 5
                width: panel.width - 32
                spacing: 12
                Row {
                    spacing: 16
                    BookCoverView {
                        id: cover
                        objectName: "infoCover"
                        cardWidth: 111; cardHeight: 147
                        source: info.cover
                        downloadState: info.downloadState
                        progress: info.progress
                        label: info.cardLabel
                        onActivated: info.openOrDownload()
                    }
                    Column {
                        width: content.width - 111 - 16 - 48
                        spacing: 6
                        ResourceKindView { kinds: info.kinds }
                        Text {
                            objectName: "infoTitle"
                            width: parent.width; wrapMode: Text.WordWrap
                            text: info.title
                            font.pixelSize: 16; font.bold: true; color: libraryColors.text
                            Accessible.role: Accessible.Heading
                        }
                        Text {
                            visible: info.edition.length > 0
                            text: info.edition
                            font.pixelSize: 14; color: libraryColors.text
                        }
                    }
                    Rectangle {
                        id: closeButton
                        objectName: "infoClose"
                        width: 44; height: 44; radius: 22
                        color: closeArea.containsMouse ? libraryColors.hover : "transparent"
                        border.width: closeButton.activeFocus ? 3 : 0
                        border.color: libraryColors.focusRing
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Close Panel")
                        Accessible.onPressAction: info.close()
                        Keys.onReturnPressed: info.close()
                        Keys.onSpacePressed: info.close()
                        Text { anchors.centerIn: parent; text: "\u2715"; font.pixelSize: 18; color: libraryColors.text }
                        MouseArea { id: closeArea; anchors.fill: parent; hoverEnabled: true; onClicked: info.close() }
                        ToolTipArea { text: qsTr("Close Panel") }
                    }
                }
                Repeater {
                    model: info.labels.length
                    Row {
                        visible: info.values[index].length > 0
                        spacing: 12
                        Text { width: 90; text: info.labels[index]; font.pixelSize: 14; font.bold: true; color: libraryColors.text }
                        Text {
                            width: content.width - 102
                            text: info.values[index]
                            font.pixelSize: 14; color: libraryColors.normalText
                            maximumLineCount: 2; wrapMode: Text.WordWrap; elide: Text.ElideRight
                        }
                    }
                }
                Row {
                    spacing: 12
                    Text { width: 90; text: qsTr("URL"); font.pixelSize: 14; font.bold: true; color: libraryColors.text }
                    Text {
                        width: content.width - 102 - 44
                        text: info.url
                        font.pixelSize: 14; color: libraryColors.normalText
                        maximumLineCount: 2; wrapMode: Text.WrapAnywhere; elide: Text.ElideRight
                    }
                    Rectangle {
                        id: copy
                        objectName: "infoCopy"
                        width: 32; height: 32; radius: 16
                        color: copyArea.containsMouse ? libraryColors.hover : "transparent"
                        border.width: copy.activeFocus ? 3 : 0
                        border.color: libraryColors.focusRing
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Copy URL")
                        Keys.onReturnPressed: info.copyUrl()
                        Keys.onSpacePressed: info.copyUrl()
                        Text { anchors.centerIn: parent; text: "\u29C9"; font.pixelSize: 16; color: libraryColors.text }
                        MouseArea { id: copyArea; anchors.fill: parent; hoverEnabled: true; onClicked: info.copyUrl() }
                        ToolTipArea { text: qsTr("Copy URL") }
                    }
                }
                Column {
                    visible: info.downloadState === "device"
                    width: content.width
                    spacing: 8
                    Rectangle { width: parent.width; height: 1; color: "#DADADA" }
                    LibraryButton {
                        objectName: "infoCheckForUpdates"
                        visible: !info.sideLoaded
                        primary: false
                        text: qsTr("Check for Book Updates")
                        onClicked: info.checkForUpdates()
                    }
                    LibraryButton {
                        objectName: "infoRemove"
                        primary: false
                        accent: libraryColors.remove
                        text: qsTr("Remove from Device")
                        onClicked: info.removeFromDevice()
                    }
                }
            }
        }
    }
}

// What the QML Search page shows before a search: an illustration and three
// texts on what the box can find. Nothing in it takes a click or the
// keyboard. It reports the height of its content block.
import QtQuick
import Pagemoor.Controls

Rectangle {
    id: root
    color: ControlsEnvironment.colors.PaletteTOCBackground
    property alias contentBlock: block

    Column {
        id: block
        objectName: "noSearchContent"
        anchors.bottom: parent.bottom
        width: parent.width
        onHeightChanged: reporter.reportHeightIfChanged(height)
        Component.onCompleted: reporter.reportHeightIfChanged(height)

        // An open book under a magnifying glass.
        Item {
            id: art
            objectName: "noSearchImage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(461, root.width); height: width * 278 / 461
            Accessible.ignored: true
            Item {
                width: 230; height: 139
                scale: art.width / 230
                transformOrigin: Item.TopLeft
                Repeater {
                    model: [40, 110]
                    delegate: Rectangle {
                        x: modelData; y: 30; width: 70; height: 90; radius: 4
                        color: ControlsEnvironment.colors.ThemeColor1A
                        border.width: 2; border.color: ControlsEnvironment.colors.ThemeColor9C
                        Repeater {
                            model: 5
                            delegate: Rectangle {
                                x: 12; y: 17 + index * 14; width: 46; height: 2
                                color: ControlsEnvironment.colors.ThemeColor9C
                            }
                        }
                    }
                }
                Rectangle {
                    x: 120; y: 32; width: 60; height: 60; radius: 30
                    color: "#A0FFFFFF"
                    border.width: 6; border.color: ControlsEnvironment.colors.ThemeColor3A
                }
                Rectangle {
                    x: 168; y: 94; width: 40; height: 6; radius: 3
                    rotation: 45; transformOrigin: Item.Left
                    color: ControlsEnvironment.colors.ThemeColor3A
                }
            }
        }
        Repeater {
            model: [
                { text: qsTr("Search across all titles available to you, or dive deeper inside books in your library"), size: 20 },
                { text: qsTr("Search title, author, or ISBN to jump directly to a book."), size: 14 },
                { text: qsTr("Search a keyword or glossary term across all the books in your library."), size: 14 }
            ]
            delegate: Text {
                objectName: "noSearchText" + index
                width: block.width
                topPadding: 8; bottomPadding: 8; leftPadding: 36; rightPadding: 36
                text: modelData.text
                textFormat: Text.PlainText
                font.pixelSize: modelData.size
                color: ControlsEnvironment.colors.PaletteBrightText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }
}

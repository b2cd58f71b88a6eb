// An empty shelf: a graphic, a title, an explanation, and the help and store buttons.
import QtQuick

Column {
    id: empty
    property bool isMyLibrary: true
    property bool showStore: false
    property string note
    signal topPressed()
    signal bottomPressed()
    spacing: 15

    Item { width: 1; height: 60 }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        Repeater {
            model: ["#75CFEC", "#24386E", "#EAF7FC"]
            Rectangle { width: 30; height: 84 - (index % 2) * 12; y: (index % 2) * 12; radius: 3; color: modelData }
        }
    }
    Text {
        objectName: "nullTitle"
        width: empty.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
        text: empty.isMyLibrary ? qsTr("Quickly Access Your Content") : qsTr("Organize Your Content for Quick Access")
        font.pixelSize: 20; font.bold: true; color: libraryColors.text
    }
    Text {
        width: empty.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
        text: empty.isMyLibrary ? qsTr("All items that you add to your account will show up here.")
                                : qsTr("Add any title to your Favorites folder for quick reference or to save it for later. Simply select the more options icon and choose \u201cAdd to Favorites.\u201d")
        font.pixelSize: 16; color: libraryColors.text
    }
    Text {
        visible: empty.isMyLibrary
        width: empty.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
        text: empty.note
        font.pixelSize: 16; color: libraryColors.text
    }
    LibraryButton {
        objectName: "nullTopButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: empty.isMyLibrary ? qsTr("Learn More") : qsTr("View FAQs")
        onClicked: empty.topPressed()
    }
    LibraryButton {
        objectName: "nullBottomButton"
        visible: empty.isMyLibrary && empty.showStore
        anchors.horizontalCenter: parent.horizontalCenter
        primary: false
        text: qsTr("Visit our Store")
        onClicked: empty.bottomPressed()
    }
}

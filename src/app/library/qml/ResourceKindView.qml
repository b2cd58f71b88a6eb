// A book's resource kinds as pill-shaped badges side by side: "eBook" first,
// then "Access Code", each at most once, whatever order the list gives;
// each badge tells its kind as its tooltip and to a screen reader.
import QtQuick

Row {
    id: badges
    property var kinds: []
    readonly property var shown: {
        var list = [];
        var eBook = "eBook";
        var accessCode = qsTr("Access Code");
        if (kinds.indexOf(eBook) >= 0)
            list.push(eBook);
        if (kinds.indexOf(accessCode) >= 0)
            list.push(accessCode);
        return list;
    }
    spacing: 8
    Repeater {
        model: badges.shown
        Rectangle {
            objectName: "kindBadge"
            width: label.implicitWidth + 24; height: label.implicitHeight + 8
            radius: height / 2
            color: "#EAF7FC"
            border.color: "#75CFEC"
            border.width: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData
            Text { id: label; anchors.centerIn: parent; text: modelData; font.pixelSize: 14; color: "#000000" }
            ToolTipArea { text: modelData }
        }
    }
}

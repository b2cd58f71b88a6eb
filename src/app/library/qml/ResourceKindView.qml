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
            // A deep step of the theme's ramp in the dark look, where the
            // pale one stood out as a white patch on the dark card.
            color: libraryColors.dark ? "#00465C" : "#EAF7FC"
            border.color: "#75CFEC"
            border.width: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData
            Text { id: label; anchors.centerIn: parent; text: modelData; font.pixelSize: 14; color: libraryColors.dark ? "#FFFFFF" : "#000000" }
            ToolTipArea { text: modelData }
        }
    }
}

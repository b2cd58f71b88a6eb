// Home in the QML build: one scrolling column of the welcome card (until
// the person closes it), the recent activity (while the library has
// books), the library's feature blocks, the store's or the catalogue's
// banner where there is one, and the practice-question panel where
// practice questions are on, else "Read & Study". A block whose control
// takes the keyboard scrolls into sight.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pagemoor.Controls
import Pagemoor.Help

Rectangle {
    id: page
    objectName: "qmlHome"
    color: ControlsEnvironment.colors.PaletteTOCBackground

    // Brings `item` into sight, in the middle of the page when `centred`.
    function scrollTo(item, centred) {
        var at = item.mapToItem(column, 0, 0)
        var target = flick.contentY
        if (centred)
            target = at.y + item.height / 2 - flick.height / 2
        else if (at.y < flick.contentY)
            target = at.y
        else if (at.y + item.height > flick.contentY + flick.height)
            target = at.y + item.height - flick.height
        flick.contentY = Math.max(0, Math.min(Math.max(0, flick.contentHeight - flick.height), target))
    }

    Flickable {
        id: flick
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Behavior on contentY {
            enabled: !ControlsEnvironment.reduceMotion
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }

        ColumnLayout {
            id: column
            width: flick.width
            spacing: 0

            OnBoardingView {
                objectName: "homeWelcome"
                visible: home.showWelcome
                Layout.fillWidth: true
                iconName: "home_icon"
                title: qsTr("Welcome to %1!").arg(home.appBrand)
                description: qsTr("Use your dashboard to quickly access your content, add new items to your library, jump back into your last study session, and more!")
                buttonTitle: qsTr("View FAQs")
                borderSize: 33
                toolTip: qsTr("Go to our frequently asked questions page in your browser")
                onAction: (kind) => home.welcomeAction(kind)
            }
            RecentActivityView {
                objectName: "homeRecent"
                visible: home.haveBooks
                Layout.fillWidth: true
                Layout.topMargin: 16; Layout.bottomMargin: 16
            }
            FeatureBlocksView {
                objectName: "homeLibraryBlocks"
                Layout.fillWidth: true
                Layout.topMargin: 33; Layout.bottomMargin: 33
                heading: home.libraryHeading
                description: home.libraryDescription
                blocks: home.libraryBlocks
                onFocusMe: (item) => page.scrollTo(item, false)
            }
            BannerView {
                objectName: "homeBanner"
                visible: home.bannerKind.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                header: home.bannerHeader
                descriptionString: home.bannerDescription
                backgroundImage: home.bannerImage
                buttonLabel: home.bannerButton
                onAction: home.bannerAction()
            }
            FeatureSideBlockView {
                objectName: "homeSideBlock"
                visible: home.drillwiseEnabled
                Layout.fillWidth: true
                onFocusMe: (item) => page.scrollTo(item, true)
            }
            FeatureBlocksView {
                objectName: "homeReadAndStudy"
                visible: !home.drillwiseEnabled
                Layout.fillWidth: true
                Layout.topMargin: 33; Layout.bottomMargin: 33
                readAndStudy: true
                heading: qsTr("Read & Study")
                description: qsTr("Learn how to use your reader to its full potential.")
                blocks: home.readAndStudyBlocks
                onFocusMe: (item) => page.scrollTo(item, true)
            }
            Item { Layout.fillHeight: true }
        }
    }
}

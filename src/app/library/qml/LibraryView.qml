// One shelf of the QML build: the toolbar, the onboarding card until it is
// closed, the heading and count over a lazily built grid of cards, or the
// empty shelf.
import QtQuick
import Pagemoor.Help

Rectangle {
    id: root
    color: libraryColors.background
    property alias grid: grid
    property alias onboarding: onboarding

    Column {
        id: header
        x: 24; y: 8
        width: root.width - 48
        spacing: 4
        LibraryToolbar {
            width: parent.width
            shopNowEnabled: shelf.shopNowEnabled
            onStoreTapped: shelf.store()
        }
        OnBoardingView {
            id: onboarding
            objectName: "onboarding"
            visible: shelf.count > 0 && shelf.showOnboarding
            width: parent.width
            userState: shelf.userState
            iconName: shelf.onboardingIcon
            title: shelf.onboardingTitle
            description: shelf.onboardingDescription
            buttonTitle: shelf.onboardingButtonTitle
            borderSize: 0
            toolTip: shelf.onboardingToolTip
            onAction: (kind) => {
                if (kind === OnBoardingView.Close)
                    shelf.closeOnboarding()
                else
                    shelf.openOnboardingHelp()
            }
        }
        Item { width: 1; height: 12; visible: onboarding.visible }
        Text {
            objectName: "heading"
            width: parent.width
            text: shelf.heading
            font.family: "Roboto Slab"
            font.pixelSize: 32; font.weight: Font.DemiBold
            color: libraryColors.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "titleCount"
            visible: shelf.count > 0
            text: shelf.titleCount
            font.pixelSize: 14; font.weight: Font.Medium
            color: libraryColors.normalText
        }
    }
    GridView {
        id: grid
        objectName: "grid"
        visible: shelf.count > 0
        anchors { top: header.bottom; topMargin: 16; left: parent.left; leftMargin: 24; right: parent.right; bottom: parent.bottom }
        clip: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        cellWidth: 220 + 16 + Math.max(0, (width - Math.floor(width / 236) * 236) / Math.max(1, Math.floor(width / 236)))
        cellHeight: 424
        cacheBuffer: 0
        reuseItems: true
        model: shelf.books
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: shelf.heading
        delegate: LibraryBookCard {
            row: index
            title: model.title
            edition: model.edition
            kinds: model.kinds
            cover: model.cover
            downloadState: model.downloadState
            progress: model.progress
            cardLabel: model.cardLabel
            onPrimaryAction: if (model.isEBook) shelf.openOrDownload(row)
            onMenuRequested: (anchor) => {
                optionsMenu.openAt(anchor)
                shelf.showMenu(row, anchor)
            }
            focus: GridView.isCurrentItem
        }
        Keys.onReturnPressed: if (currentItem) shelf.openOrDownload(currentIndex)
        // A live scroll closes the options menu.
        onMovementStarted: shelf.options.dismiss()
    }
    BookOptionsMenu {
        id: optionsMenu
        options: shelf.options
    }
    NullLibraryView {
        objectName: "nullLibrary"
        visible: shelf.count === 0
        anchors { top: header.bottom; left: parent.left; right: parent.right; leftMargin: 48; rightMargin: 48 }
        isMyLibrary: shelf.isMyLibrary
        showStore: shelf.shopNowEnabled
        note: shelf.libraryDescription
        onTopPressed: shelf.topPressed()
        onBottomPressed: shelf.bottomPressed()
    }
}

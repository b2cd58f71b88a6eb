#pragma once

#include <QAction>
#include <QVariant>

namespace pagemoor {

// What a reader menu item does; kept in the item (property
// "readerMenuAction") so that the reader in front can validate and carry it out.
enum class ReaderMenuAction {
    none = 0,
    printBook,
    checkForBookUpdate,
    previousPage,
    nextPage,
    backToPreviousPage,
    gotoPage,
    bookHome,
    bookEnd,
    close,
    find,
    showTOC,
    showSearchPanel,
    showWorkbookPanel,
    showDrillwisePanel,
    showMarginNotes,
    closePanels,
    increaseTextSizeOrZoom,
    decreaseTextSizeOrZoom,
    actualSize,
    toggleFitWidth,
    toggleFitHeight,
    toggleDoublePage,
    toggleContinuousScrolling,
    toggleFastHighlights,
    showCitations,
    showCopyURL,
    createBookmark,
    showReaderPreferences,
    showHelp,
    toggleFullScreen,
    pageColorLight,
    pageColorDark,
    pageColorSepia,
    pageColorCyan,
    pageColorFollowAppearance,
};

inline constexpr const char *readerMenuActionProperty = "readerMenuAction";

inline ReaderMenuAction readerMenuAction(const QAction *item)
{
    if (!item)
        return ReaderMenuAction::none;
    const QVariant value = item->property(readerMenuActionProperty);
    return value.isValid() ? ReaderMenuAction(value.toInt()) : ReaderMenuAction::none;
}

inline void setReaderMenuAction(QAction *item, ReaderMenuAction action)
{
    item->setProperty(readerMenuActionProperty, int(action));
}

} // namespace pagemoor

#pragma once

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNDrillwiseEnrichmentToken.h"
#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/QNAppearance.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QUrl>

#include <optional>

namespace tessellor {

// What the book view tells the application, one interface for each concern.
// Every method is called on the GUI thread while the view handles the event;
// all have empty defaults, so an observer takes only what it follows.

// Where the reader is: places reached, scrolling, swipes at the book's ends.
class QNNavigationObserver
{
public:
    virtual ~QNNavigationObserver() = default;

    virtual void didNavigate(const std::optional<BookViewLocation> &) {}
    virtual void didBlockNavigation(const std::optional<BookViewLocation> &) {}
    virtual void didScroll(const std::optional<BookViewLocation> &) {}
    virtual void didScrollToEndOfContent(bool /*atEnd*/, bool /*contentIsShorterThanPage*/) {}
    virtual void didScrollToStartOfContent(bool /*atStart*/) {}
    virtual void didFastScroll(double /*velocity*/) {}
    virtual void didStopFastScrolling() {}
    virtual void fixedLayoutScaleDidChange(double /*scale*/, bool /*isZoomedOut*/) {}
    virtual void onUserSwipedBeforeFirstPage() {}
    virtual void onUserSwipedPastLastPage() {}
    virtual void onUserAttemptedSwipeWhileDisabled() {}
    virtual void onNavigationHistoryCleared() {}
    virtual void userSwipedToChangePage() {}
};

// The person's hands on the page: drags, zooms and taps nothing else took.
class QNGestureObserver
{
public:
    virtual ~QNGestureObserver() = default;

    virtual void userWillBeginScrollDragging(QPointF) {}
    virtual void userDidEndScrollDragging(QPointF, QSizeF) {}
    virtual void userWillBeginScrollZooming() {}
    virtual void userDidEndScrollZooming() {}
    virtual void unhandledContentTap() {}
    virtual void unhandledContentTapWithLocation(QPointF /*viewport*/, QSizeF, QPointF /*content*/, QSizeF) {}
};

// What the person picked on the page: text, highlights, pictures, practice questions.
class QNSelectionObserver
{
public:
    virtual ~QNSelectionObserver() = default;

    virtual void selectionChanged(bool /*hasSelectedText*/, bool /*canBeHighlighted*/,
                                  const std::optional<QNPopupMenuLocation> &, const std::optional<QNBookTextRange> &) {}
    virtual void highlightSelected(QNHighlightToken, const std::optional<QNPopupMenuLocation> &, bool /*noteIconSelected*/) {}
    virtual void highlightCreated(QNHighlightToken, const QString & /*context*/, const std::optional<QNPopupMenuLocation> &) {}
    virtual void imageSelected(const BookViewLocation &, const QString & /*path*/, const QString & /*altText*/,
                               const std::optional<QNPopupMenuLocation> &) {}
    virtual void imageDoubleClicked(const BookViewLocation &, const QString & /*path*/) {}
    virtual void drillwiseIconClicked(QNDrillwiseEnrichmentToken) {}
};

// Pages being loaded: the indicator, the placeholder shown meanwhile, the outcome, the page's size.
class QNPageLoadObserver
{
public:
    virtual ~QNPageLoadObserver() = default;

    virtual void showLoadingIndicator() {}
    virtual void hideLoadingIndicator() {}
    // Asked by content kind (0 PDF, 1 EPUB); a null image shows none.
    virtual QImage placeholderImage(int /*contentKind*/) { return {}; }
    virtual QColor placeholderBackgroundColor() { return Qt::white; }
    virtual void pageLoadComplete() {}
    virtual void onLongPageLoad(const BookViewLocation &) {}
    virtual void onPageLoadFailed(const BookViewLocation &, const QString & /*error*/) {}
    virtual void currentPageSizeUpdated(bool /*isFacing*/, double /*width*/, double /*height*/) {}
};

// The content's ways out and its looks: links leaving the book, the appearance applied.
class QNContentObserver
{
public:
    virtual ~QNContentObserver() = default;

    virtual void open(const QUrl &) {}
    virtual void customizeAppearance(QNAppearance &) {}
};

} // namespace tessellor

/*
 * Turns the callbacks of the book view into a stream of values that the rest of the reader can
 * subscribe to. The book view calls an override, which packs its arguments into a tuple, or sends
 * Unit when there are none, and passes them to the matching public subject. Navigation and
 * scrolling are also offered as publishers without the empty locations, and as one merged
 * publisher that is built once. The placeholder colour goes the other way: the book view asks and
 * gets a direct answer, worked out from the view model and the book view held here.
 */
#pragma once

#include "base/Reactive.h"

#include "tessellor/bookview/QNBookReaderDelegate.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <optional>
#include <tuple>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class ReaderViewModel;

using BookLocation = tessellor::BookViewLocation;
using OptionalLocation = std::optional<tessellor::BookViewLocation>;

// The reader window's answer to the book view's delegate calls: each call
// becomes a value on a subject, so that coordinators, view models and views
// subscribe to exactly the events they need. GUI thread only.
class BookReaderDelegate : public QObject, public tessellor::QNBookReaderDelegate
{
    Q_OBJECT
public:
    // Both objects are kept as weak pointers and are not owned, so either may be destroyed before
    // the delegate. Only the QObject parent governs the delegate's own lifetime.
    BookReaderDelegate(ReaderViewModel *readerViewModel, tessellor::ViewerBookViewController *pagingBookVC,
                       QObject *parent = nullptr);
    ~BookReaderDelegate() override;

    using Unit = base::Unit;
    using MenuLocation = std::optional<tessellor::QNPopupMenuLocation>;

    // Carries the URL unchanged. The delegate doesn't open it, so nothing happens unless a
    // subscriber acts on it.
    base::PassthroughSubject<QUrl> openURLSubject;
    // Empty until the first navigation, and empty again if the book view reports none. Subscribers
    // who can't handle an empty location should use navigatedLocations(), which drops those
    // values.
    base::CurrentValueSubject<OptionalLocation> didNavigateSubject { std::nullopt };
    // Kept apart from navigation, so a scroll doesn't overwrite the last navigated location.
    base::CurrentValueSubject<OptionalLocation> didScrollSubject { std::nullopt };
    base::PassthroughSubject<Unit> unhandledContentTapSubject;
    // Order is viewport point, viewport size, content point, content size. The two pairs have the
    // same types, so swapping them would still compile.
    base::PassthroughSubject<std::tuple<QPointF, QSizeF, QPointF, QSizeF>> unhandledContentTapWithLocationSubject;
    // Order is has selected text, can be highlighted, menu location, text range. The last two may
    // each be empty.
    base::PassthroughSubject<std::tuple<bool, bool, MenuLocation, std::optional<tessellor::QNBookTextRange>>> selectionChangedSubject;
    base::PassthroughSubject<std::tuple<tessellor::QNHighlightToken, MenuLocation, bool>> highlightSelectedSubject;
    base::PassthroughSubject<std::tuple<tessellor::QNHighlightToken, QString, MenuLocation>> highlightCreatedSubject;
    // The menu location here is not optional, unlike in the other selection subjects, because
    // imageSelected() sends only when there is one.
    base::PassthroughSubject<std::tuple<BookLocation, QString, QString, tessellor::QNPopupMenuLocation>> imageSelectedSubject;
    base::PassthroughSubject<Unit> onNavigationHistoryClearedSubject;
    // Sent when the book view asks for its loading indicator to be shown, and didFinishLoadingPage
    // when it asks for it to be hidden. They follow the indicator, not pageLoadComplete(), which
    // has its own subject.
    base::PassthroughSubject<Unit> didStartLoadingPage;
    base::PassthroughSubject<Unit> didFinishLoadingPage;
    // Points at the caller's own object, so that a subscriber's changes reach the book view. The
    // delegate doesn't keep that object alive: use the pointer only while handling the value, and
    // expect null before the first request.
    base::CurrentValueSubject<tessellor::QNAppearance *> customizeAppearanceSubject { nullptr };
    base::PassthroughSubject<Unit> willBeginScrollZoom;
    base::PassthroughSubject<Unit> swipedToChangePage;
    base::PassthroughSubject<QPointF> willBeginScrollDragging;
    base::PassthroughSubject<std::tuple<QPointF, QSizeF>> didEndScrollDragging;
    base::PassthroughSubject<std::tuple<double, bool>> fixedLayoutScaleDidChangeSubject;
    base::PassthroughSubject<Unit> onUserAttemptedSwipeWhileDisabledRelay;
    base::PassthroughSubject<Unit> didEndScrollZooming;
    base::PassthroughSubject<Unit> onUserSwipedPastLastPageSubject;
    base::PassthroughSubject<Unit> onUserSwipedBeforeFirstPageSubject;
    // The location is passed on as it came, so subscribers must handle an empty one.
    base::PassthroughSubject<OptionalLocation> didBlockNavigationSubject;
    base::PassthroughSubject<BookLocation> onLongPageLoadSubject;
    base::PassthroughSubject<std::tuple<bool, double, double>> pageSizeDidChangeSubject;
    base::CurrentValueSubject<bool> didScrollToStartSubject { false };
    // The first flag tells whether the end is reached, the second whether the content is shorter.
    // Both travel in one value, so a subscriber never sees one updated without the other.
    base::CurrentValueSubject<std::tuple<bool, bool>> didScrollToEndSubject { { false, false } };
    base::PassthroughSubject<double> didFastScrollSubject;
    base::PassthroughSubject<Unit> didStopFastScrollingSubject;
    // Distinct from didFinishLoadingPage, which reports the indicator being hidden. Subscribe to
    // the one whose event is really meant.
    base::PassthroughSubject<Unit> pageLoadCompleteSubject;
    base::PassthroughSubject<tessellor::QNDrillwiseEnrichmentToken> drillwiseIconClickedSubject;
    base::PassthroughSubject<QList<tessellor::QNDrillwiseEnrichmentToken>> drillwiseEnrichmentsInViewport;
    base::PassthroughSubject<QList<tessellor::QNDrillwiseEnrichmentToken>> drillwiseEnrichmentsInGutters;
    base::PassthroughSubject<std::tuple<BookLocation, QString>> pageLoadFailedSubject;

    // Present navigated and scrolled locations, in that order for a new subscriber.
    base::Publisher<BookLocation> navigatedLocations() const;
    base::Publisher<BookLocation> scrolledLocations() const;
    // Built on the first call and then reused, so callers share one merged publisher. The
    // reference stays valid as long as the delegate lives. While neither subject has held a
    // location, a new subscriber gets nothing, since empty values are filtered out.
    const base::Publisher<BookLocation> &locationDidChange();

    // Null once the view model has been destroyed, so check the result on each use rather than
    // storing it.
    ReaderViewModel *readerViewModel() const;
    tessellor::ViewerBookViewController *pagingBookVC() const;

    // The colour of the page that stands in for a section while it loads,
    // before the book has a page colour of its own; the reader coordinator
    // replaces it when the page follows the application's appearance.
    QColor defaultPlaceholderBackgroundColor { QStringLiteral("#ffffff") };

    // tessellor::QNBookReaderDelegate
    void didNavigate(const OptionalLocation &location) override { didNavigateSubject.send(location); }
    void didBlockNavigation(const OptionalLocation &location) override { didBlockNavigationSubject.send(location); }
    void didScroll(const OptionalLocation &location) override { didScrollSubject.send(location); }
    // The braces build the tuple in the subject's order, and both parameters are bool, so a swap
    // would go unnoticed by the compiler.
    void didScrollToEndOfContent(bool atEnd, bool shorter) override { didScrollToEndSubject.send({ atEnd, shorter }); }
    void didScrollToStartOfContent(bool atStart) override { didScrollToStartSubject.send(atStart); }
    void didFastScroll(double velocity) override { didFastScrollSubject.send(velocity); }
    void didStopFastScrolling() override { didStopFastScrollingSubject.send(Unit {}); }
    void fixedLayoutScaleDidChange(double scale, bool zoomedOut) override { fixedLayoutScaleDidChangeSubject.send({ scale, zoomedOut }); }
    void onUserSwipedBeforeFirstPage() override { onUserSwipedBeforeFirstPageSubject.send(Unit {}); }
    void onUserSwipedPastLastPage() override { onUserSwipedPastLastPageSubject.send(Unit {}); }
    void onUserAttemptedSwipeWhileDisabled() override { onUserAttemptedSwipeWhileDisabledRelay.send(Unit {}); }
    void onNavigationHistoryCleared() override { onNavigationHistoryClearedSubject.send(Unit {}); }
    void userWillBeginScrollDragging(QPointF point) override { willBeginScrollDragging.send(point); }
    void userDidEndScrollDragging(QPointF point, QSizeF size) override { didEndScrollDragging.send({ point, size }); }
    void userWillBeginScrollZooming() override { willBeginScrollZoom.send(Unit {}); }
    void userDidEndScrollZooming() override { didEndScrollZooming.send(Unit {}); }
    void userSwipedToChangePage() override { swipedToChangePage.send(Unit {}); }
    void open(const QUrl &url) override { openURLSubject.send(url); }
    // Sends the address, not a copy, because the book view reads back the changes made to its own
    // appearance object.
    void customizeAppearance(tessellor::QNAppearance &appearance) override { customizeAppearanceSubject.send(&appearance); }
    void unhandledContentTap() override { unhandledContentTapSubject.send(Unit {}); }
    void unhandledContentTapWithLocation(QPointF viewport, QSizeF viewportSize, QPointF content, QSizeF contentSize) override
    {
        unhandledContentTapWithLocationSubject.send({ viewport, viewportSize, content, contentSize });
    }
    void selectionChanged(bool hasSelectedText, bool canBeHighlighted, const MenuLocation &location,
                          const std::optional<tessellor::QNBookTextRange> &range) override
    {
        selectionChangedSubject.send({ hasSelectedText, canBeHighlighted, location, range });
    }
    void highlightSelected(tessellor::QNHighlightToken token, const MenuLocation &location, bool noteIcon) override
    {
        highlightSelectedSubject.send({ token, location, noteIcon });
    }
    void highlightCreated(tessellor::QNHighlightToken token, const QString &context, const MenuLocation &location) override
    {
        highlightCreatedSubject.send({ token, context, location });
    }
    // The book view speaks of an indicator and the subjects of a page load: show becomes start,
    // hide becomes finish.
    void showLoadingIndicator() override { didStartLoadingPage.send(Unit {}); }
    void hideLoadingIndicator() override { didFinishLoadingPage.send(Unit {}); }
    // A section loading shows a page of the colour the section will have
    // (the reader's page colour, or a PDF's or fixed page's ground), with
    // nothing drawn on it: no picture of the book view's.
    QColor placeholderBackgroundColor() override;
    void pageLoadComplete() override { pageLoadCompleteSubject.send(Unit {}); }
    void onLongPageLoad(const BookLocation &location) override { onLongPageLoadSubject.send(location); }
    void onPageLoadFailed(const BookLocation &location, const QString &error) override { pageLoadFailedSubject.send({ location, error }); }
    void currentPageSizeUpdated(bool facing, double width, double height) override { pageSizeDidChangeSubject.send({ facing, width, height }); }
    void imageSelected(const BookLocation &location, const QString &path, const QString &alt, const MenuLocation &menu) override
    {
        // An image without a place for its menu has nothing to anchor to.
        if (menu)
            imageSelectedSubject.send({ location, path, alt, *menu });
    }
    void drillwiseIconClicked(tessellor::QNDrillwiseEnrichmentToken token) override { drillwiseIconClickedSubject.send(token); }

private:
    // Weak, and checked before use when the placeholder colour is chosen. Without a view model
    // that falls back to the default colour, unless the dark ground of a fixed page applies.
    QPointer<ReaderViewModel> m_readerViewModel;
    QPointer<tessellor::ViewerBookViewController> m_pagingBookVC;
    // Empty until locationDidChange() fills it. Declared after the subjects it is built from, so
    // it is destroyed before them.
    std::optional<base::Publisher<BookLocation>> m_locationDidChange;
};

} // namespace pagemoor

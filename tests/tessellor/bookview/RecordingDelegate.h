#pragma once

#include "tessellor/bookview/QNBookReaderDelegate.h"

#include <QStringList>

#include <functional>

// Writes down every report of the book view, in order.
class RecordingDelegate : public tessellor::QNBookReaderDelegate
{
public:
    QStringList events;
    QList<std::optional<tessellor::BookViewLocation>> navigations;
    QList<std::optional<tessellor::BookViewLocation>> scrolls;
    QList<QUrl> opened;
    QStringList failures;
    bool atStart = false;
    bool atEnd = false;
    bool shorter = false;
    int historyCleared = 0;
    QString selectedText;
    std::optional<tessellor::QNBookTextRange> selectedRange;
    bool canBeHighlighted = false;
    std::optional<tessellor::QNPopupMenuLocation> menuLocation;
    // The menu handed with the last tap on a highlight: the report that the
    // tap left no selection comes after it and has none.
    std::optional<tessellor::QNPopupMenuLocation> tappedHighlightMenu;
    QList<tessellor::QNHighlightToken> highlightsTapped;
    QList<std::pair<tessellor::QNHighlightToken, QString>> highlightsCreated;
    QList<tessellor::QNDrillwiseEnrichmentToken> iconsClicked;

    // Runs as each navigation is reported, before anything else happens.
    std::function<void()> onNavigate;

    int count(const QString &event) const { return int(events.count(event)); }

    void didNavigate(const std::optional<tessellor::BookViewLocation> &l) override
    {
        events << "didNavigate";
        navigations << l;
        if (onNavigate)
            onNavigate();
    }
    void didBlockNavigation(const std::optional<tessellor::BookViewLocation> &) override { events << "didBlockNavigation"; }
    void didScroll(const std::optional<tessellor::BookViewLocation> &l) override
    {
        events << "didScroll";
        scrolls << l;
    }
    void didScrollToEndOfContent(bool end, bool shorterThanPage) override
    {
        events << "toEnd";
        atEnd = end;
        shorter = shorterThanPage;
    }
    void didScrollToStartOfContent(bool start) override
    {
        events << "toStart";
        atStart = start;
    }
    void onUserSwipedBeforeFirstPage() override { events << "beforeFirst"; }
    void onUserSwipedPastLastPage() override { events << "pastLast"; }
    void onNavigationHistoryCleared() override
    {
        events << "historyCleared";
        ++historyCleared;
    }
    void open(const QUrl &url) override
    {
        events << "open";
        opened << url;
    }
    // The view's ground where no page covers it, as the application gives
    // it: the page colour of the reader's theme.
    QColor placeholderBackgroundColor() override { return placeholder; }
    QColor placeholder = Qt::white;
    void showLoadingIndicator() override { events << "loading"; }
    void hideLoadingIndicator() override { events << "loaded"; }
    void pageLoadComplete() override { events << "complete"; }
    void onLongPageLoad(const tessellor::BookViewLocation &) override { events << "longLoad"; }
    void onPageLoadFailed(const tessellor::BookViewLocation &l, const QString &error) override
    {
        events << "failed";
        failures << l.getCFI() + " " + error;
    }
    void selectionChanged(bool has, bool highlightable,
                          const std::optional<tessellor::QNPopupMenuLocation> &menu,
                          const std::optional<tessellor::QNBookTextRange> &range) override
    {
        events << "selection";
        selectedText = has && range ? range->text : QString();
        selectedRange = has ? range : std::nullopt;
        canBeHighlighted = highlightable;
        menuLocation = menu;
    }
    void highlightSelected(tessellor::QNHighlightToken token,
                           const std::optional<tessellor::QNPopupMenuLocation> &menu, bool) override
    {
        events << "highlightSelected";
        highlightsTapped << token;
        menuLocation = menu;
        tappedHighlightMenu = menu;
    }
    void highlightCreated(tessellor::QNHighlightToken token, const QString &context,
                          const std::optional<tessellor::QNPopupMenuLocation> &menu) override
    {
        events << "highlightCreated";
        highlightsCreated << std::make_pair(token, context);
        menuLocation = menu;
    }
    void drillwiseIconClicked(tessellor::QNDrillwiseEnrichmentToken token) override
    {
        events << "drillwiseIconClicked";
        iconsClicked << token;
    }
    void imageSelected(const tessellor::BookViewLocation &, const QString &path, const QString &alt,
                       const std::optional<tessellor::QNPopupMenuLocation> &) override
    {
        events << "image:" + path + ":" + alt;
    }
    void unhandledContentTap() override { events << "tap"; }
    void fixedLayoutScaleDidChange(double, bool) override { events << "scaleChanged"; }
    void userSwipedToChangePage() override { events << "swipe"; }
    void onUserAttemptedSwipeWhileDisabled() override { events << "swipeDisabled"; }
    void imageDoubleClicked(const tessellor::BookViewLocation &location, const QString &path) override
    {
        events << "imageDouble:" + path + ":" + location.getCFI();
    }
    void userWillBeginScrollDragging(QPointF) override { events << "dragBegin"; }
    void userDidEndScrollDragging(QPointF, QSizeF) override { events << "dragEnd"; }
    void didFastScroll(double) override { events << "fastScroll"; }
    void didStopFastScrolling() override { events << "stopFast"; }
    void userWillBeginScrollZooming() override { events << "zoomBegin"; }
    void userDidEndScrollZooming() override { events << "zoomEnd"; }
};

#include "app/reader/navigation/PageNavigator.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/reader/ReaderViewModel.h"
#include "app/views/windows/WindowFrameHold.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <algorithm>

namespace pagemoor {

PageNavigator::PageNavigator(Links links, QObject *parent)
    : QObject(parent)
    , m_links(std::move(links))
{
    m_resetPageLabelChangeTimer.setSingleShot(true);
    connect(&m_resetPageLabelChangeTimer, &QTimer::timeout, this, [this] {
        m_isPageLabelChange = false;
        m_labelStepTarget.reset();
    });
    QPointer<PageNavigator> self(this);
    m_queue = std::make_unique<KeyboardPageTurnQueue<PageTurnTrigger>>(
        [self](bool forward) { return self && self->performTurn(forward, false); },
        [self](PageTurnTrigger trigger) {
            if (self)
                self->runFinished.send(trigger);
        },
        // A section still loading reports once it shows.
        [self] { return self && self->m_links.tessellorBookVC && self->m_links.tessellorBookVC->isLoading(); });
    bind();
}

PageNavigator::~PageNavigator() = default;

void PageNavigator::bind()
{
    QPointer<PageNavigator> self(this);
    if (auto *readerViewModel = m_links.readerViewModel.data()) {
        readerViewModel->continuousScrollingIsOn().sink([self](bool on) {
            if (!self)
                return;
            self->m_continuousScrollOn = on;
            self->scrollingChanged.send(base::Unit {});
        }).store(m_subscriptions);
    }
    // A jump within the section shown (a page typed, the knob let go, Home
    // and End, the contents, a link, a search result) is held as a turn is;
    // one that loads a section is held by the load.
    if (auto *engine = m_links.tessellorBookVC.data()) {
        connect(engine, &tessellor::ViewerBookViewController::jumpAsked, this, [this] {
            auto *view = m_links.tessellorBookVC ? m_links.tessellorBookVC->view() : nullptr;
            // From a page shown (the book's opening has holds of its own),
            // and not in the book of a tab behind another: the window shows that one.
            if (m_currentLocation && view && view->isVisible())
                holdFramesForMove();
        });
    }
    auto *delegate = m_links.bookReaderDelegate.data();
    if (!delegate)
        return;
    delegate->didNavigateSubject.publisher().sink([self](const OptionalLocation &location) {
        if (!self)
            return;
        if (self->m_turnFrames) {
            // The page script reports the place of a turn or a jump as it
            // moves; the web engine's frame of the page there comes before
            // or after the report. The window's next frame waits for both,
            // so that the page and all that the report changes (the page
            // buttons, the bar, the knob and its tooltip, the contents'
            // mark) go to the screen together. A move that went nowhere
            // draws nothing new.
            const bool moved = location && (!self->m_currentLocation
                                            || location->compare(*self->m_currentLocation)
                                                != BookLocation::Comparison::same);
            auto *engine = self->m_links.tessellorBookVC.data();
            if (moved && engine && !engine->isLoading() && self->m_turnFrames->framesCounted() == 0)
                self->m_turnFrames->releaseAfterNextFrameOf(engine->view(), turnFrameHeldMs);
            else
                self->m_turnFrames->release();
        }
        if (location) {
            self->locate(*location);
            self->placeShown.send({ *location, self->m_currentLabel, true });
        }
        // A report without a place still ends the turn that asked for it.
        if (self)
            self->m_queue->pageTurnDidFinish();
        auto *shownEngine = self ? self->m_links.tessellorBookVC.data() : nullptr;
        if (self && self->m_whenLoadShown && !(shownEngine && shownEngine->isLoading()))
            std::exchange(self->m_whenLoadShown, nullptr)();
    }).store(m_subscriptions);
    delegate->didScrollSubject.publisher().sink([self](const OptionalLocation &location) {
        if (!self || !location || self->m_isPageLabelChange)
            return;
        self->locate(*location);
        self->placeShown.send({ *location, self->m_currentLabel, false });
    }).store(m_subscriptions);
    delegate->didStartLoadingPage.publisher().sink([self](const base::Unit &) {
        if (!self)
            return;
        self->m_pageIsAtTop = false;
        self->m_pageIsAtBottom = false;
    }).store(m_subscriptions);
    delegate->didScrollToStartSubject.publisher().sink([self](bool atStart) {
        if (self)
            self->m_pageIsAtTop = atStart;
    }).store(m_subscriptions);
    delegate->didScrollToEndSubject.publisher().sink([self](const std::tuple<bool, bool> &end) {
        if (self)
            self->m_pageIsAtBottom = std::get<0>(end);
    }).store(m_subscriptions);
}

void PageNavigator::locate(const BookLocation &location)
{
    m_currentLocation = location;
    m_pageLabelIndex.reset();
    std::optional<QString> label;
    // A place that is a whole content document is a fixed-layout page (the
    // first of a spread) shown whole: a page that begins anywhere on it is
    // this one, though its target lies after the document's own place. The
    // book view labels such a place so (for any other it answers as the scan
    // below does).
    if (location.cfi() && location.cfi()->steps().isEmpty() && m_links.tessellorBookVC) {
        const QString whole = m_links.tessellorBookVC->pageLabel(location);
        for (int i = 0; !whole.isEmpty() && i < m_pageLabels.size(); ++i) {
            if (m_pageLabels.at(i).first == whole && m_pageLabels.at(i).second) {
                m_pageLabelIndex = i;
                label = whole;
                break;
            }
        }
    }
    for (int i = 0; !label && i < m_pageLabels.size(); ++i) {
        const auto &entry = m_pageLabels.at(i);
        if (!entry.second)
            continue;
        const auto result = entry.second->compare(location);
        if (result == BookLocation::Comparison::same) {
            m_pageLabelIndex = i;
            label = entry.first;
            break;
        }
        if (result == BookLocation::Comparison::after) {
            const int index = std::max(0, i - 1);
            m_pageLabelIndex = index;
            label = m_pageLabels.at(index).first;
            break;
        }
    }
    if (!label) {
        label = m_links.tessellorBookVC ? m_links.tessellorBookVC->pageLabel(location) : QString();
        for (int i = 0; i < m_pageLabels.size(); ++i) {
            if (m_pageLabels.at(i).first == *label) {
                m_pageLabelIndex = i;
                break;
            }
        }
    }
    m_currentLabel = *label;
}

void PageNavigator::setPageLabels(const QList<NavBarPageLabel> &labels)
{
    m_pageLabels = labels;
    if (m_currentLocation) {
        locate(*m_currentLocation);
        placeShown.send({ *m_currentLocation, m_currentLabel, false });
    }
    pageLabelsChanged.send(base::Unit {});
}

void PageNavigator::whenMoveShown(std::function<void()> shown)
{
    if (!shown)
        return;
    if (m_turnFrames && m_turnFrames->isHolding()) {
        m_turnFrames->whenEnded(std::move(shown));
        return;
    }
    // A section that loads shows with its report (its load held the frames).
    if (m_links.tessellorBookVC && m_links.tessellorBookVC->isLoading()) {
        m_whenLoadShown = std::move(shown);
        return;
    }
    shown();
}

void PageNavigator::turn(bool forward, std::optional<PageTurnTrigger> trigger)
{
    m_queue->requestPageTurn(forward, trigger);
}

void PageNavigator::turnPastLabels(bool forward)
{
    performTurn(forward, true);
}

bool PageNavigator::goToPageLabel(const QString &label, std::optional<PageTurnTrigger> trigger)
{
    if (label.isEmpty())
        return false;
    // A page that does not exist leads to no navigation, so it does not hold
    // the turns: only a page the book has does.
    const bool exists = std::any_of(m_pageLabels.cbegin(), m_pageLabels.cend(),
                                    [&](const NavBarPageLabel &entry) { return entry.first == label && entry.second; });
    if (exists)
        m_queue->navigationWillStart(trigger);
    goToPageRequests.send(label);
    return exists;
}

bool PageNavigator::performTurn(bool forward, bool force)
{
    auto *engine = m_links.tessellorBookVC.data();
    if (!m_links.bookViewModel || !engine)
        return false;
    willTurn.send(base::Unit {});
    holdFramesForMove();
    if (pageLabelStep(forward, force))
        return true;
    // A turn of the book view's own ends a run of steps by printed page: a
    // step after it goes on from the page this turn shows, not from the page
    // the last step went to (which may lie behind it, in the section left).
    m_resetPageLabelChangeTimer.stop();
    m_isPageLabelChange = false;
    m_labelStepTarget.reset();
    logJump(forward);
    if (forward)
        engine->nextPage();
    else
        engine->previousPage();
    return true;
}

bool PageNavigator::pageLabelStep(bool forward, bool force)
{
    if (force || m_isPaginated || m_pageLabels.isEmpty())
        return false;
    auto *engine = m_links.tessellorBookVC.data();
    // Fixed-layout pages turn as they are: a step to the other page of the
    // spread shown would not move.
    if (!engine || engine->isShowingFixedLayoutPages())
        return false;
    const auto book = m_links.bookViewModel ? m_links.bookViewModel->book() : nullptr;
    const bool isPdf = book && book->contentKind() == tessellor::QNContentKind::pdf;
    if (isPdf && !m_continuousScrollOn)
        return false;
    if (forward && m_pageIsAtBottom)
        return false;
    if (m_links.readerViewModel && m_links.readerViewModel->navigationProtocol()) {
        auto *protocol = m_links.readerViewModel->navigationProtocol();
        if (protocol->canSetFacingPages() && protocol->preferFacingPages())
            return false;
    }
    // Steps that follow each other within the second go on from the page
    // the last step went to, not from a report of the page on the way there.
    const std::optional<int> base = m_isPageLabelChange && m_labelStepTarget ? m_labelStepTarget : m_pageLabelIndex;
    if (!base)
        return false;
    const int index = *base;
    const int count = int(m_pageLabels.size());
    const int target = forward ? index + 1 : index - 1;
    if (forward ? !(index >= 0 && index < count - 1) : !(index > 0 && index < count))
        return false;
    const auto &location = m_pageLabels.at(target).second;
    if (!location)
        return false;
    // A page that begins at the place shown is there already: the book view turns.
    if (m_currentLocation && location->compare(*m_currentLocation) == BookLocation::Comparison::same)
        return false;
    // Nothing of a section lies above its top: a page of the same section
    // (the page it begins on, listed at its contents entry) is no way back
    // from there, so the book view turns to the section before.
    if (!forward && m_pageIsAtTop && m_currentLocation && location->cfi() && m_currentLocation->cfi()
        && location->cfi()->spineIndex() == m_currentLocation->cfi()->spineIndex())
        return false;
    // A page that begins low on the last screen of a section never becomes
    // the page shown: going there again would not move, so the book view turns.
    if (forward && !m_isPageLabelChange && m_lastLabelStep == target && index < target) {
        m_lastLabelStep.reset();
        return false;
    }
    m_lastLabelStep = target;
    m_isPageLabelChange = true;
    m_labelStepTarget = target;
    m_resetPageLabelChangeTimer.start(pageLabelChangeMs);
    engine->navigate(*location);
    return true;
}

void PageNavigator::holdFramesForMove()
{
    auto *engine = m_links.tessellorBookVC.data();
    // A section's load holds the window's frames itself, until it shows.
    if (!engine || engine->isLoading() || !engine->view()) {
        m_turnFrames.reset();
        return;
    }
    m_turnFrames = std::make_unique<WindowFrameHold>(engine->view()->window(), turnReportHeldMs);
    m_turnFrames->countFramesOf(engine->view());
}

void PageNavigator::logJump(bool forward)
{
    const QString id = m_links.bookViewModel ? m_links.bookViewModel->id() : QStringLiteral("nil");
    dependency<AnalyticsClient>().log(forward ? AnalyticsEvent::jump_next : AnalyticsEvent::jump_previous,
                                      { { QStringLiteral("fqid"), id } });
}

} // namespace pagemoor

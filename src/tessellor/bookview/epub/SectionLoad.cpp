#include "tessellor/bookview/epub/SectionLoad.h"

#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/core/StageTrace.h"

#include <QWebEngineView>

namespace tessellor {

SectionLoad::SectionLoad(ViewerBookViewController &view, QWidget *container)
    : QObject(&view), m_view(view), m_cover(new SectionCover(container))
{
    connect(m_cover, &SectionCover::placeholderDue, this, [this] {
        // A section laid out and awaiting its frame shows within its own wait.
        if (m_loading && !(m_page && m_page->frame().isAwaiting())) {
            TESSELLOR_STAGE << "the section not shown in time: the placeholder covers the page";
            showPlaceholder();
        }
    });
    m_longLoad.setSingleShot(true);
    m_longLoad.setInterval(3000);
    connect(&m_longLoad, &QTimer::timeout, this, [this] {
        if (m_loading)
            emit longLoad();
    });
}

template<typename F> void SectionLoad::notify(F &&call)
{
    if (QNBookReaderDelegate *d = m_view.bookReaderDelegate())
        call(*d);
}

void SectionLoad::begin(SectionPage &page, bool fixedPages)
{
    m_page = &page;
    page.frame().stop();
    if (!m_loading) {
        m_loading = true;
        notify([](QNBookReaderDelegate &d) { d.showLoadingIndicator(); });
    }
    // A reflowable section loading in place of one shown on the screen
    // leaves that one there until it shows itself (the engine's frame of it
    // awaited as ever): a placeholder drawn at once would have the whole
    // window drawn for it, on the GUI thread the load needs too, and the
    // page's area change twice. Only a load that takes longer is covered.
    const bool leaveShown = m_shownOnce && !m_cover->isFailureShown() && !fixedPages && page.isInExposedWindow();
    m_cover->hideFailure();
    if (!leaveShown)
        showPlaceholder();
    else
        m_cover->showPlaceholderSoon();
    // The page's view draws nothing of the load: the frames the engine draws
    // meanwhile would each have the whole window drawn again for nothing,
    // and the view shows the section once the engine's frame of it is there.
    page.view()->setUpdatesEnabled(false);
    m_longLoad.start();
}

void SectionLoad::beginRaised(SectionPage &page)
{
    // The delegate hears of it as of a load.
    m_page = &page;
    m_loading = true;
    notify([](QNBookReaderDelegate &d) { d.showLoadingIndicator(); });
}

void SectionLoad::showPlaceholder()
{
    if (m_cover->showPlaceholder() && m_shownOnce)
        emit placeholderShown();
}

bool SectionLoad::awaitFrame(SectionPage &page, const PageState &state, bool onScreen, const QColor &ground)
{
    if (!onScreen)
        return false;
    m_page = &page;
    FrameWatch &frame = page.frame();
    const QString shown = frame.isAwaiting() ? m_awaited.reason : QString();
    m_awaited = state;
    if (state.onlyMoved() && !shown.isEmpty())
        m_awaited.reason = shown;
    TESSELLOR_STAGE << "section " << page.section() << " laid out: " << state.reason
                    << (frame.isAwaiting() ? " (again)" : "") << ", its frame awaited";
    frame.await(ground);
    return true;
}

PageState SectionLoad::takeAwaited()
{
    return std::exchange(m_awaited, {});
}

void SectionLoad::reveal(SectionPage &page)
{
    // The page drew the frame of its layout, and the view drew since or no
    // new frame came for it (a layout that changed nothing on the screen):
    // the view holds that frame.
    const bool framed = page.frame().isAwaiting() && page.frame().isPageFramed();
    finish(page);
    m_shownWithItsFrame = framed;
}

void SectionLoad::finish(SectionPage &page)
{
    m_shownWithItsFrame = false;
    page.frame().stop();
    m_loading = false;
    m_longLoad.stop();
    page.view()->setUpdatesEnabled(true);
    m_cover->hidePlaceholder();
    if (QWebEngineView *covering = m_covering.data(); covering && covering != page.view()) {
        covering->hide();
        emit uncovered();
    }
    m_covering = nullptr;
    notify([](QNBookReaderDelegate &d) { d.hideLoadingIndicator(); });
}

} // namespace tessellor

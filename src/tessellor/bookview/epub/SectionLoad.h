#pragma once

#include "tessellor/bookview/epub/PageState.h"
#include "tessellor/bookview/epub/SectionCover.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

namespace tessellor {

class SectionPage;
class ViewerBookViewController;

// The load of what the book view shows next (a section, or fixed-layout
// pages) from its asking to its showing. The delegate hears that it began and
// that it ended, and of a load that takes long. Meanwhile the cover
// (SectionCover) hides the page: at once, or, where a section loads in place
// of one on the screen, only once the load takes longer, that one staying
// there until then (a placeholder drawn at once would have the whole window
// drawn for it, on the GUI thread the load needs too). A section laid out
// shows once its view holds the engine's frame of its layout (its
// FrameWatch), or when the waits run out; what it then tells is what its
// first report said. A section made ahead and raised loads through it too,
// under the page it replaces rather than the placeholder.
class SectionLoad : public QObject
{
    Q_OBJECT
public:
    SectionLoad(ViewerBookViewController &view, QWidget *container);

    bool isLoading() const { return m_loading; }
    SectionCover &cover() { return *m_cover; }
    const SectionCover &cover() const { return *m_cover; }
    void setLongLoadThreshold(int ms) { m_longLoad.setInterval(ms); }

    // A load begins in `page`; `fixedPages`: of fixed-layout pages, which
    // always show the placeholder.
    void begin(SectionPage &page, bool fixedPages);
    // The section made ahead in `page` is raised in place of the page
    // shown, and shows through this load, with no placeholder: `covering`
    // (the page swapped out; none where the raised page's view holds its
    // frame) stays over it until it shows.
    void beginRaised(SectionPage &page);
    void coverUntilShown(QWebEngineView *covering) { m_covering = covering; }
    // The placeholder covers the page now.
    void showPlaceholder();

    // The section's report, while it loads: whether its showing waits for
    // its view to hold the page's frame (no wait where `onScreen` is false:
    // nothing shows it on the screen). A later report while it waits asks
    // for the frame of that one's layout, and what the section's showing
    // tells stays what the first report said where the later one only tells
    // that the page scrolled or grew.
    bool awaitFrame(SectionPage &page, const PageState &state, bool onScreen, const QColor &ground);
    // The report awaited, to show now (its frame is there, or the reader
    // moves on before it is); its wait ends.
    PageState takeAwaited();

    // The section shows; shownWithItsFrame() tells whether its view held
    // the page's frame.
    void reveal(SectionPage &page);
    // The load ends without a section shown (it failed).
    void finish(SectionPage &page);
    // The last section shown came with the view's frame of it.
    bool shownWithItsFrame() const { return m_shownWithItsFrame; }
    // True the first time a section shows.
    bool firstShown() { return !std::exchange(m_shownOnce, true); }
    bool hasShown() const { return m_shownOnce; }

signals:
    void longLoad();
    // The placeholder covered a page shown before (not the first load's).
    void placeholderShown();
    // The page swapped out no longer covers the one raised.
    void uncovered();

private:
    template<typename F> void notify(F &&call);

    ViewerBookViewController &m_view;
    SectionCover *m_cover = nullptr;
    QPointer<SectionPage> m_page;
    QPointer<QWebEngineView> m_covering;
    QTimer m_longLoad;
    bool m_loading = false;
    bool m_shownOnce = false;
    bool m_shownWithItsFrame = false;
    PageState m_awaited;
};

} // namespace tessellor

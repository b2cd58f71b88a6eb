#include "tessellor/bookview/epub/FrameWatch.h"

#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/core/StageTrace.h"

#include <QElapsedTimer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineView>

namespace tessellor {

FrameWatch::FrameWatch(SectionPage &page)
    : QObject(&page), m_page(page)
{
    m_swapWait.setSingleShot(true);
    connect(&m_swapWait, &QTimer::timeout, this, [this] {
        if (m_awaiting)
            emit due();
    });
    // The view's surface read again for the page's frame while it waits.
    m_markRetry.setSingleShot(true);
    m_markRetry.setInterval(markRetryMs);
    connect(&m_markRetry, &QTimer::timeout, this, &FrameWatch::onMarkRetry);
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (!m_pageFramed || m_held)
            return;
        TESSELLOR_STAGE << "section " << m_page.section() << " made ahead: its frame drawn";
        m_held = true;
        disconnect(m_renders);
    });
}

void FrameWatch::await(const QColor &ground)
{
    m_awaiting = true;
    // A later report while waiting (the page settling back to its place)
    // asks again: the frame to show is of the newest layout.
    m_watching = false;
    m_pageFramed = false;
    m_swapWait.stop();
    m_markRetry.stop();
    disconnect(m_renders);
    ask(ground);
}

void FrameWatch::ask(const QColor &ground)
{
    m_ground = ground;
    ++m_serial;
    m_page.send({ { "type", pagecommand::frame }, { "serial", m_serial }, { "mark", markOf(m_serial).name() } });
}

void FrameWatch::takeAsDrawn()
{
    m_awaiting = true;
    m_pageFramed = true;
}

void FrameWatch::stop()
{
    m_awaiting = false;
    m_pageFramed = false;
    m_swapWait.stop();
    m_markRetry.stop();
    disconnect(m_renders);
}

void FrameWatch::watch(const QColor &ground)
{
    // Its view holds the frame of this layout only once its surface shows
    // the frame's mark; until then it would show an earlier one (of the
    // section before its style, or its body still hidden), also after a
    // while without a new render of the view on a busy machine.
    forget();
    m_watching = true;
    ask(ground);
}

void FrameWatch::forget()
{
    disconnect(m_renders);
    m_quiet.stop();
    m_markRetry.stop();
    m_watching = false;
    m_pageFramed = false;
    m_held = false;
}

void FrameWatch::onPageFramed(int serial, bool marked)
{
    if (serial != m_serial)
        return;
    if (m_awaiting) {
        m_marked = marked;
        TESSELLOR_STAGE << "the page drew its frame";
        // The engine's compositor has taken the frame of the layout: the
        // view's next render shows it. A page that changes no more draws no
        // frame after it, so the view is asked to render; its wait is the
        // longest.
        m_pageFramed = true;
        watchRenders(&FrameWatch::onShownViewRendered);
        m_swapWait.start(swapWaitMs);
        return;
    }
    if (!m_watching || !m_page.isReady())
        return;
    m_marked = marked;
    m_pageFramed = true;
    watchRenders(&FrameWatch::onWatchedViewRendered);
}

void FrameWatch::watchRenders(void (FrameWatch::*onDrawn)())
{
    disconnect(m_renders);
    // The view's surface, made with the page's renderer: a page made ahead
    // before its first load had none yet.
    QQuickWidget *surface = m_page.surface();
    if (!surface || !surface->quickWindow())
        return;
    // The surface takes the engine's frames while the view's updates are
    // off: only the window's paints of it wait for the placeholder to go.
    m_renders = connect(surface->quickWindow(), &QQuickWindow::afterRendering, this, onDrawn, Qt::QueuedConnection);
    surface->quickWindow()->update();
}

QColor FrameWatch::markOf(int serial) const
{
    // A shade of the page's ground no one tells apart from it, a new one
    // for each frame asked for: one the view held before is not taken for it.
    QColor mark = m_ground;
    const int shift = 3 * (1 + serial % 3);
    mark.setBlue(mark.blue() + (mark.blue() + shift > 255 ? -shift : shift));
    return mark;
}

bool FrameWatch::viewHoldsMark() const
{
    // What the view's surface holds, read in its top left corner, where
    // the page keeps the mark of the frame asked for over anything else.
    QQuickWidget *surface = m_page.surface();
    if (!m_marked || !surface)
        return true;
    const QImage held = surface->grabFramebuffer();
    if (held.isNull())
        return true; // nothing to read it off: as without the mark
    const QColor seen = held.pixelColor(0, 0);
    const QColor mark = markOf(m_serial);
    return std::abs(seen.red() - mark.red()) <= 1 && std::abs(seen.green() - mark.green()) <= 1
        && std::abs(seen.blue() - mark.blue()) <= 1;
}

void FrameWatch::onShownViewRendered()
{
    if (!m_awaiting || !m_pageFramed)
        return;
    // The engine hands the view the page's frame some time after the page
    // drew it: on a busy machine the view still holds an earlier one, of
    // the section before its style or with its body hidden, or the one
    // before the load.
    QElapsedTimer clock;
    clock.start();
    const bool held = viewHoldsMark();
    TESSELLOR_STAGE << "the view drew a frame after the page's" << (held ? "" : ", not yet the page's")
                    << " (read in " << clock.elapsed() << " ms)";
    if (!held) {
        m_markRetry.start();
        return;
    }
    emit due();
}

void FrameWatch::onWatchedViewRendered()
{
    if (!m_watching || !m_pageFramed || m_held)
        return;
    // The engine hands the view the frame of a long page's layout some time
    // after the page's paint of it (its tiles are drawn first). Without the
    // mark, the view holds it once it has had no new frame for a while.
    if (!m_marked) {
        m_quiet.start(quietMs);
        return;
    }
    if (!viewHoldsMark()) {
        m_markRetry.start();
        return;
    }
    TESSELLOR_STAGE << "section " << m_page.section() << " made ahead: its frame drawn";
    m_held = true;
    disconnect(m_renders);
}

void FrameWatch::onMarkRetry()
{
    if (m_awaiting)
        onShownViewRendered();
    else
        onWatchedViewRendered();
}

} // namespace tessellor

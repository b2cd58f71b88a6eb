#include "tessellor/bookview/epub/SectionAhead.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/bookview/epub/SectionPlaces.h"
#include "tessellor/core/StageTrace.h"

#include <QElapsedTimer>
#include <QWebEngineView>

namespace tessellor {

SectionAhead::SectionAhead(Host &host, QObject *parent)
    : QObject(parent), m_host(host)
{
    m_release.setSingleShot(true);
    connect(&m_release, &QTimer::timeout, this, &SectionAhead::release);
}

void SectionAhead::setWanted(bool wanted)
{
    m_wanted = wanted;
    if (!wanted)
        drop();
    else
        soon();
}

void SectionAhead::setEndTarget(const std::optional<BookViewLocation> &target)
{
    const auto cfiOf = [](const std::optional<BookViewLocation> &at) { return at ? at->getCFI() : QString(); };
    if (cfiOf(target) == cfiOf(m_endTarget))
        return;
    m_endTarget = target;
    m_endFailed = false;
    if (holdsEnd())
        drop();
    soon();
}

AheadPolicy::End SectionAhead::endPlace() const
{
    if (!m_endTarget)
        return {};
    AheadPolicy::End end = m_host.aheadEnd(*m_endTarget);
    end.failed = m_endFailed;
    return end;
}

int SectionAhead::next(bool atTheEnd) const
{
    AheadPolicy::Shown shown = m_host.aheadShown();
    shown.settled = shown.settled && m_wanted;
    return AheadPolicy::next(shown, m_host.aheadNext(), atTheEnd);
}

int SectionAhead::end() const
{
    AheadPolicy::Shown shown = m_host.aheadShown();
    shown.settled = shown.settled && m_wanted;
    return AheadPolicy::end(shown, endPlace());
}

AheadPolicy::Want SectionAhead::want() const
{
    AheadPolicy::Shown shown = m_host.aheadShown();
    shown.settled = shown.settled && m_wanted;
    return AheadPolicy::want(shown, m_host.aheadNext(), endPlace(), { held(), holdsEnd() });
}

int SectionAhead::held() const
{
    return m_page ? m_page->section() : -1;
}

bool SectionAhead::holdsEnd() const
{
    return held() >= 0 && m_page->target().has_value();
}

bool SectionAhead::isLaidOut() const
{
    return held() >= 0 && !m_page->state().isNull();
}

bool SectionAhead::isFramed() const
{
    return isLaidOut() && m_page->frame().isHeld();
}

bool SectionAhead::holds(const AheadPolicy::Want &want) const
{
    if (want.section < 0 || want.section != held() || want.end != holdsEnd())
        return false;
    return !want.end || (m_endTarget && m_endTarget->getCFI() == m_page->target()->getCFI());
}

void SectionAhead::soon()
{
    if (m_queued || want().section < 0)
        return;
    m_queued = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_queued = false;
        make();
    });
}

void SectionAhead::review()
{
    // The next section made ahead waits while the reader scrolls about the
    // section's end; a turn back lets it go. End's place made ahead waits
    // while the reader stays in the section, short of its last page.
    if (held() >= 0 && !holds(want()))
        drop();
    soon();
}

void SectionAhead::make()
{
    const AheadPolicy::Want wanted = want();
    if (wanted.section < 0 || holds(wanted))
        return;
    const int section = wanted.section;
    if (!m_host.canLayOutAhead())
        return; // laid out off the screen, it would be laid out anew when shown
    drop();
    m_release.stop();
    if (!m_page)
        m_page = m_host.makeSparePage();
    const std::optional<BookViewLocation> target = wanted.end ? m_endTarget : std::nullopt;
    TESSELLOR_STAGE << "section " << section << " made ahead" << (target ? ", at End's place" : "");
    SectionPage *shown = m_host.shownPage();
    QWidget *container = shown->view()->parentWidget();
    m_page->hold(section, target, target ? sectionplaces::target(*target) : QVariantMap { { "position", "start" } },
                 container->size());
    m_page->holdReports(m_heldReports);
    m_page->page()->setBackgroundColor(shown->page()->backgroundColor());
    // Nothing of it is heard before it shows.
    m_page->page()->setAudioMuted(true);
    // Under the shown page, at the view's size: the engine lays it out and
    // draws it as it would show, and raised it shows as it was drawn.
    QWebEngineView *web = m_page->view();
    web->setZoomFactor(shown->view()->zoomFactor());
    web->setGeometry(container->rect());
    web->stackUnder(shown->view());
    web->show();
    m_page->frame().forget();
    m_host.openAhead(m_page, section, m_page->targetData(), target.has_value());
}

void SectionAhead::drop()
{
    if (held() < 0)
        return;
    TESSELLOR_STAGE << "section " << held() << " made ahead let go";
    m_page->letGo();
    // Its page stays for the next section made ahead, hidden and silent.
    m_page->view()->hide();
    m_page->send({ { "type", pagecommand::pauseMedia } });
    releaseSoon();
}

void SectionAhead::fail()
{
    // The next section is made ahead again from the next last page; End's
    // place, which every turn in a section would make anew, not before End
    // goes somewhere else.
    if (holdsEnd())
        m_endFailed = true;
    drop();
}

void SectionAhead::releaseSoon()
{
    // Not in the turn or the change that hid it: letting the renderer go
    // takes the GUI thread some milliseconds.
    m_release.start(releaseDelayMs);
}

void SectionAhead::release()
{
    // Discarded, its renderer process ends, and the document it held goes
    // with it; the next section made ahead in it starts a new renderer while
    // the reader is still on the page before the turn.
    if (!m_page || held() >= 0 || m_page->view()->isVisible()
        || m_page->page()->lifecycleState() == QWebEnginePage::LifecycleState::Discarded)
        return;
    QElapsedTimer clock;
    clock.start();
    m_page->page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    TESSELLOR_STAGE << "the spare page's renderer let go in " << clock.elapsed() << " ms";
}

void SectionAhead::onReport(const QVariantMap &event)
{
    const int section = held();
    if (section < 0)
        return;
    const QString type = event.value("type").toString();
    if (type == QLatin1String(pagereport::loaded)) {
        if (BookScheme::containerPath(QUrl(event.value("url").toString())) != m_host.sectionPath(section))
            return; // of a section made ahead before
        if (event.value("failed").toBool()) {
            fail();
            return;
        }
        m_page->setReady(true);
        if (!event.value("opened").toBool()) {
            m_page->sendMove(m_host.openCommand(section, m_page->targetData()));
            m_page->clearHeld(); // it opens without the highlights it was carried
            m_page->setOpenedItself(false);
        }
    } else if (type == QLatin1String(pagereport::state)) {
        const PageState state = PageState::read(event);
        if (!m_page->isReady() || state.fixed || !m_page->isCurrent(state))
            return;
        // What it shows once raised is told as the load of it tells: the
        // place it opened at, from its newest report of it.
        const QString first = m_page->state().reason;
        if (first.isEmpty())
            TESSELLOR_STAGE << "section " << section << " made ahead laid out";
        m_page->setState(state);
        if (!first.isEmpty())
            m_page->state().reason = first;
        m_page->frame().watch(m_host.pageGround());
    } else if (type == QLatin1String(pagereport::frame)) {
        m_page->frame().onPageFramed(event.value("serial").toInt(), event.value("marked").toBool());
    }
}

bool SectionAhead::laidOutAsShown() const
{
    const SectionPage *shown = m_host.shownPage();
    return m_page->laidOutSize() == shown->view()->parentWidget()->size() && !m_host.isResizing()
        && m_page->state().size == shown->state().size;
}

bool SectionAhead::raisesOnTurn()
{
    const int section = next();
    if (section < 0 || section != held() || holdsEnd() || !isLaidOut()
        || m_page->laidOutSize() != m_host.shownPage()->view()->parentWidget()->size() || m_host.isResizing())
        return false;
    if (!laidOutAsShown()) {
        TESSELLOR_STAGE << "section " << section << " made ahead at another size: loaded";
        drop();
        return false;
    }
    return true;
}

bool SectionAhead::raisesOnJump(const BookViewLocation &location) const
{
    const int section = end();
    if (section < 0 || section != held() || !holdsEnd() || !isLaidOut())
        return false;
    const QString asked = location.getCFI();
    const auto shows = m_host.placeIn(section, m_page->state().start);
    if (asked != m_page->target()->getCFI() && (!shows || asked != shows->getCFI()))
        return false;
    if (!laidOutAsShown()) {
        TESSELLOR_STAGE << "section " << section << " made ahead at another size: loaded";
        return false; // the jump lets it go and loads
    }
    return true;
}

SectionAhead::Raised SectionAhead::raise(SectionPage *shown)
{
    SectionPage *raised = m_page;
    const bool framed = isFramed();
    raised->frame().forget();
    m_page = shown;
    QWebEngineView *left = shown->view();
    QWidget *focus = left->window()->focusWidget();
    const bool hadFocus = focus && (focus == left || left->isAncestorOf(focus) || focus == left->focusProxy());
    raised->page()->setAudioMuted(false);
    if (framed)
        left->stackUnder(raised->view());
    else
        raised->view()->stackUnder(left);
    if (hadFocus)
        raised->view()->setFocus(Qt::OtherFocusReason);
    QWebEngineView *covering = nullptr;
    if (framed) {
        left->hide();
        releaseSoon();
    } else {
        covering = left;
    }
    shown->send({ { "type", pagecommand::pauseMedia } });
    shown->letGo();
    return { raised, covering };
}

} // namespace tessellor

/*
 * Speech asks for blocks through coroutines while the page answers through reports, and this code
 * joins the two. A question first waits in showing() until the view has the section ready, then
 * opens a numbered slot in m_answers, sends its command and sleeps on answered(). onReport() fills
 * the slot from the page's answer; answerAll() fills the slots still open with empty lists when
 * the page or section goes. An empty list means no text from there, so the public methods go on to
 * later sections through blocksAfter(). Marks go straight to the page, with the filter and cuts
 * kept from the last answers.
 */
#include "tessellor/bookview/epub/EpubSpeechTextSource.h"

#include "base/NextSignal.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/bookview/epub/SectionPlaces.h"

#include <QCoroSignal>

#include <algorithm>
#include <chrono>

namespace tessellor {

namespace {

// A page that takes this long to load a section or to answer is not waited
// for any longer: speech ends there rather than hang.
constexpr std::chrono::milliseconds answerWait { 30000 };

} // namespace

EpubSpeechTextSource::EpubSpeechTextSource(EpubBookViewController &view) : m_view(&view) { }

EpubSpeechTextSource::~EpubSpeechTextSource() = default;

// The old page's reports are cut off before its questions are closed, so a late answer from it
// cannot be taken for one of the new page. A null page only closes what is open.
void EpubSpeechTextSource::setPage(SectionPage *page)
{
    // Handing over the same page again must not close the questions it is still to answer.
    if (page == m_page)
        return;
    disconnect(m_reports);
    m_page = page;
    // No clear command goes out here: the mark went with the page that drew it.
    m_marked.reset();
    answerAll();
    if (m_page)
        m_reports = connect(m_page, &SectionPage::reported, this, &EpubSpeechTextSource::onReport);
}

// The page object stays and so does the connection to its reports; only the mark and the open
// questions end. An answer still on its way then finds its slot filled or taken, and onReport()
// drops it.
void EpubSpeechTextSource::sectionLeaving()
{
    m_marked.reset();
    answerAll();
}

// Slots are filled, not removed: each waiting blocksOf() takes out its own.
void EpubSpeechTextSource::answerAll()
{
    bool any = false;
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (!it->has_value()) {
            *it = QList<QNSpeechTextBlock>();
            any = true;
        }
    }
    // One signal after the loop is enough, as every waiter looks at its own slot. Emitting inside
    // the loop could let a resumed waiter take its entry out of m_answers under the iterator.
    if (any)
        emit answered();
}

QVariantMap EpubSpeechTextSource::filterData(const QNBookSpeechFilterOptions &filter)
{
    return {
        { "filterImageAltText", filter.filterImageAltText }, { "filterFigures", filter.filterFigures },
        { "filterTables", filter.filterTables },             { "filterCitations", filter.filterCitations },
        { "filterHyperlinks", filter.filterHyperlinks },     { "filterMath", filter.filterMath },
    };
}

// Reads m_view unchecked, so a caller has to know the view is alive first.
bool EpubSpeechTextSource::holds(int section) const
{
    // A spread of fixed-layout pages holds each of its pages' sections.
    if (m_view->isShowingFixedLayoutPages())
        return m_view->shownPages().contains(section);
    return m_view->currentSectionIndex() == section;
}

bool EpubSpeechTextSource::shows(int section) const
{
    // The order matters: the pointers are tested before holds() and the calls on the view use
    // them.
    return m_view && m_page && m_view->shownPage() == m_page && holds(section) && !m_view->isLoading()
        && m_view->isPageAnswering();
}

// Gives -1 without a view, which showing() refuses as out of range. In a spread the smallest index
// is taken, not the first listed: { 5, 4 } gives 4, so page 4 is read before page 5.
int EpubSpeechTextSource::firstShown() const
{
    if (!m_view)
        return -1;
    const QList<int> pages = m_view->shownPages();
    return pages.isEmpty() ? m_view->currentSectionIndex() : *std::min_element(pages.begin(), pages.end());
}

QCoro::Task<bool> EpubSpeechTextSource::showing(int section)
{
    // A guarded copy, tested again after each wait, since the view may be destroyed while this
    // coroutine sleeps.
    QPointer<EpubBookViewController> view = m_view;
    if (!view || section < 0 || section >= view->m_spine.size())
        co_return false;
    if (shows(section))
        co_return true;
    // A section that is held and still loading is only waited for. The view is asked to show it
    // when it is elsewhere, or when it holds the section but neither loads nor answers.
    if (!holds(section) || (!view->isLoading() && !view->isPageAnswering()))
        view->show(view->sectionStart(section));
    // Each state report wakes the loop to test again. While the view loads, even another section,
    // the wait goes on; answerWait counts from the last report, not from the start of the call.
    while (view && !shows(section)) {
        // Gone elsewhere (the reader moved on meanwhile), or failed.
        if (!view->isLoading() && !holds(section))
            co_return false;
        if (!view->failureShown().isNull())
            co_return false;
        const auto told = co_await base::nextSignal(
            view.data(), &EpubBookViewController::stateReported, answerWait);
        if (!told)
            co_return false;
    }
    // The loop also ends when the view is destroyed, which must not count as showing.
    co_return bool(view);
}

QCoro::Task<QList<QNSpeechTextBlock>> EpubSpeechTextSource::blocksOf(int section, QVariant from,
                                                                     QNBookSpeechFilterOptions filter)
{
    QList<QNSpeechTextBlock> blocks;
    const bool there = co_await showing(section);
    // The page may have gone during the wait, so it is tested again here.
    if (!there || !m_page)
        co_return blocks;
    const int request = m_nextRequest++;
    // The slot has to exist before the command goes out: onReport() drops an answer whose request
    // it does not find.
    m_answers.insert(request, std::nullopt);
    // Kept for markSpokenText(): a block's index counts only what this filter lets through, so a
    // mark must name the same one.
    m_filter = filterData(filter);
    send({ { "type", pagecommand::speechBlocks },
           { "request", request },
           { "section", section },
           { "from", from },
           { "filter", m_filter } });
    // answered() is shared by all questions, so waking up does not mean this one was answered.
    // Another's answer sends the loop round again with a fresh wait.
    while (!m_answers.value(request).has_value()) {
        const auto told
            = co_await base::nextSignal(this, &EpubSpeechTextSource::answered, answerWait);
        if (!told)
            break;
    }
    // The slot is taken out after a timeout too, so an answer that comes later finds nothing and
    // is dropped. A timeout and a section without text both end as an empty list.
    blocks = m_answers.take(request).value_or(QList<QNSpeechTextBlock>());
    co_return blocks;
}

void EpubSpeechTextSource::onReport(const QVariantMap &event)
{
    const QString type = event.value("type").toString();
    if (type == QLatin1String(pagereport::speechFollow)) {
        if (!m_view || !m_page)
            return;
        // The page asks the view to go to a place; one that gives no location is ignored.
        if (const auto place = m_view->locationOf(event.value("at").toMap()))
            m_view->show(*place);
        return;
    }
    if (type != QLatin1String(pagereport::speechBlocks))
        return;
    // Requests are numbered from 1, so a report without a number reads as 0 and matches no
    // question.
    const int request = event.value("request").toInt();
    const auto it = m_answers.find(request);
    // The first answer stands: a second one, or one that comes after answerAll() closed the
    // question, changes nothing.
    if (it == m_answers.end() || it->has_value())
        return;
    // A page of fixed-layout pages says whose blocks they are.
    const int section = event.contains("section") ? event.value("section").toInt()
        : m_view                                  ? m_view->currentSectionIndex()
                                                  : -1;
    QList<QNSpeechTextBlock> blocks;
    for (const QVariant &item : event.value("blocks").toList()) {
        const QVariantMap block = item.toMap();
        const int index = block.value("index").toInt();
        // Stays null when the place gives no location; the block is still spoken, but
        // markSpokenText() cannot bring the view back to it.
        std::shared_ptr<QNBookLocation> location;
        if (m_view) {
            if (const auto place = m_view->locationOf(block.value("at").toMap(), section))
                location = QNBookLocation::create(place->getCFI());
        }
        // Keyed by section and index, so a later answer for the same block replaces its cut. A
        // block without one gets 0.
        m_cuts.insert({ section, index }, block.value("cut").toInt());
        blocks.append({ block.value("text").toString(), location, section, index });
    }
    *it = blocks;
    emit answered();
}

// A command that finds the page not ready is dropped, not queued for later.
void EpubSpeechTextSource::send(const QVariantMap &command)
{
    // The page takes commands once its section opened, or once the document
    // of fixed-layout pages answers.
    if (m_page && m_view && m_view->shownPage() == m_page && m_view->isPageAnswering())
        m_page->send(command);
}

QCoro::Task<QList<QNSpeechTextBlock>>
EpubSpeechTextSource::blocksFromPageStart(QNBookSpeechFilterOptions filter)
{
    const int section = firstShown();
    QList<QNSpeechTextBlock> blocks = co_await blocksOf(section, QStringLiteral("shown"), filter);
    // The test of section matters: with -1, blocksAfter() would begin at section 0 and read the
    // book from its start.
    if (blocks.isEmpty() && m_view && section >= 0) {
        // Nothing more on this page's section: the next one that has text.
        QNSpeechTextBlock last;
        // blocksAfter() reads only the section of the block it is given, so the other fields can
        // stay unset.
        last.section = section;
        blocks = co_await blocksAfter(last, filter);
    }
    co_return blocks;
}

QCoro::Task<QList<QNSpeechTextBlock>>
EpubSpeechTextSource::blocksFromScrollLocation(QNBookSpeechFilterOptions filter)
{
    // The top of what a section's page shows is the first text in sight.
    QList<QNSpeechTextBlock> blocks = co_await blocksFromPageStart(filter);
    co_return blocks;
}

QCoro::Task<QList<QNSpeechTextBlock>> EpubSpeechTextSource::blocksFromLocation(QNBookLocation location,
                                                                              QNBookSpeechFilterOptions filter)
{
    QList<QNSpeechTextBlock> blocks;
    const auto place = BookViewLocation::fromCfi(location.getCFI());
    std::optional<EpubCfi> cfi;
    if (place)
        cfi = place->cfi();
    // A PDF location, or one without a usable CFI, gives no blocks and leaves the view where it
    // is.
    if (location.isPdf() || !cfi || !m_view)
        co_return blocks;
    const int section = cfi->spineIndex();
    blocks = co_await blocksOf(section, sectionplaces::target(*place), filter);
    // The place may lie after the section's last text; reading then begins with the next section
    // that has some.
    if (blocks.isEmpty() && m_view) {
        QNSpeechTextBlock last;
        last.section = section;
        blocks = co_await blocksAfter(last, filter);
    }
    co_return blocks;
}

QCoro::Task<QList<QNSpeechTextBlock>> EpubSpeechTextSource::blocksAfter(QNSpeechTextBlock last,
                                                                       QNBookSpeechFilterOptions filter)
{
    QList<QNSpeechTextBlock> blocks;
    QPointer<EpubBookViewController> view = m_view;
    // Sections without text are passed over: after section 3 of a spine of 6, an empty 4 leads on
    // to 5. Each step moves the view there through blocksOf(). Past the last section the list
    // stays empty.
    for (int section = last.section + 1; view && section < view->m_spine.size(); ++section) {
        blocks = co_await blocksOf(section, QStringLiteral("start"), filter);
        // If the view does not hold the section just asked for, it was taken elsewhere; asking for
        // the next one would pull it away from there.
        if (!blocks.isEmpty() || !view || !holds(section))
            break;
    }
    co_return blocks;
}

void EpubSpeechTextSource::markSpokenText(const QNSpeechTextBlock &block, int start, int length, bool follow)
{
    if (!m_view)
        return;
    if (!shows(block.section)) {
        // The reader went to another section meanwhile: following, the view
        // goes back to the block (and marks it once it shows).
        if (follow && block.location)
            if (const auto place = BookViewLocation::fromCfi(block.location->getCFI()))
                m_view->show(*place);
        // Nothing is marked on the page shown now, so clearSpokenText() has nothing to send.
        m_marked.reset();
        return;
    }
    m_marked = std::pair { block.section, block.index };
    send({ { "type", pagecommand::speechMark },
           { "section", block.section },
           { "index", block.index },
           { "cut", m_cuts.value({ block.section, block.index }) },
           { "start", start },
           { "length", length },
           { "follow", follow },
           { "filter", m_filter } });
}

void EpubSpeechTextSource::clearSpokenText()
{
    if (!m_marked)
        return;
    // Forgotten before sending, so a second call does nothing until another sentence is marked.
    m_marked.reset();
    send({ { "type", pagecommand::speechClear } });
}

} // namespace tessellor

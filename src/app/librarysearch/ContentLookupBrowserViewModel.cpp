/*
 * Keeps a browser's state, hits, chosen index and selection events in separate subjects, so that
 * observers can follow each one alone. New parameters refill the hits and clear the index. open,
 * selectNext and selectPrevious all go through select, which checks the index against the hits and
 * sends the selection event.
 */
#include "app/librarysearch/ContentLookupBrowserViewModel.h"

#include "app/search/SearchHits.h"

namespace pagemoor {

ContentLookupBrowserViewModel::ContentLookupBrowserViewModel(std::optional<BookSearchParms> parms)
{
    setBookSearchParms(std::move(parms));
}

ContentLookupBrowserViewModel::~ContentLookupBrowserViewModel() = default;

void ContentLookupBrowserViewModel::setBookSearchParms(std::optional<BookSearchParms> parms)
{
    m_bookSearchParms = std::move(parms);
    m_searchHits.send(m_bookSearchParms ? m_bookSearchParms->searchHits
                                        : std::vector<std::shared_ptr<SearchHitViewModelProtocol>>());
    m_selectedItemIndex.send(std::nullopt);
    // A browser that is off stays off; one that was browsing falls back to initial because its
    // index was just cleared.
    if (m_state.value() != ContentLookupBrowserState::off)
        m_state.send(ContentLookupBrowserState::initial);
}

void ContentLookupBrowserViewModel::open()
{
    m_state.send(ContentLookupBrowserState::initial);
    const auto chosen = m_bookSearchParms ? m_bookSearchParms->selectedResult : std::nullopt;
    if (chosen)
        select(*chosen);
}

void ContentLookupBrowserViewModel::select(int index, bool fromBrowserButton)
{
    // A copy, so `hit` stays valid even if an observer of the sends below sets new parameters.
    const auto hits = m_searchHits.value();
    if (index < 0 || index >= int(hits.size()))
        return;
    const auto &hit = hits[size_t(index)];
    m_selectedItemIndex.send(index);
    if (m_state.value() != ContentLookupBrowserState::browsing)
        m_state.send(ContentLookupBrowserState::browsing);
    m_selectionEvents.send(SelectionEvent{hit ? hit->location() : std::nullopt,
                                          hit ? std::optional<QString>(hit->searchTerms()) : std::nullopt, index,
                                          fromBrowserButton});
}

void ContentLookupBrowserViewModel::selectNext()
{
    const auto current = m_selectedItemIndex.value();
    // Without a choice this starts at hit 0; with 3 hits and index 2 it asks for 3, which select
    // ignores, so the choice stays.
    select(current ? *current + 1 : 0, true);
}

void ContentLookupBrowserViewModel::selectPrevious()
{
    const auto current = m_selectedItemIndex.value();
    if (current)
        select(*current - 1, true);
}

void ContentLookupBrowserViewModel::close()
{
    m_searchButtonSubscriptions.clear();
    m_state.send(ContentLookupBrowserState::off);
}

} // namespace pagemoor

#pragma once

#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"
#include "tessellor/books/QNBookLocation.h"

#include <QString>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace pagemoor {

class SearchHitViewModelProtocol;


// Where a content lookup browser stands: not shown, shown before a hit is
// chosen, or stepping through the hits.
enum class ContentLookupBrowserState { off, initial, browsing };

// What a search being browsed was: the place it started from, its terms,
// its hits and the one chosen.
struct BookSearchParms
{
    std::optional<tessellor::QNBookLocation> bookLocation;
    QString terms;
    QString formattedSearchResults;
    std::vector<std::shared_ptr<SearchHitViewModelProtocol>> searchHits;
    std::optional<int> selectedResult;
};

// The state of a browser that steps through the search hits of one book:
// its state, its hits, the chosen hit and a stream of selection events
// (the chosen hit's place, its terms and its index, and whether the choice
// came from the browser's own buttons), each readable and observable on its
// own. GUI thread only.
class ContentLookupBrowserViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    using SelectionEvent = std::tuple<std::optional<tessellor::QNBookLocation>, std::optional<QString>, std::optional<int>, bool>;

    explicit ContentLookupBrowserViewModel(std::optional<BookSearchParms> parms);
    ~ContentLookupBrowserViewModel() override;

    const std::optional<BookSearchParms> &bookSearchParms() const { return m_bookSearchParms; }
    void setBookSearchParms(std::optional<BookSearchParms> parms);

    base::Publisher<ContentLookupBrowserState> contentLookupBrowserState() const { return m_state.publisher(); }
    ContentLookupBrowserState state() const { return m_state.value(); }
    base::Publisher<std::optional<int>> selectedItemIndex() const { return m_selectedItemIndex.publisher(); }
    base::Publisher<std::vector<std::shared_ptr<SearchHitViewModelProtocol>>> searchHits() const { return m_searchHits.publisher(); }
    base::Publisher<SelectionEvent> selectionEvents() const { return m_selectionEvents.publisher(); }

    // Shows the browser over the hits (initial state, the parameters' chosen hit selected, if any).
    void open();
    // Chooses the hit at `index` (out of range: nothing) and browses.
    void select(int index, bool fromBrowserButton = false);
    // The next or previous hit, stopping at the ends.
    void selectNext();
    void selectPrevious();
    // Hides the browser; the hits stay until new parameters come.
    void close();

    base::CancellableSet &searchButtonSubscriptions() { return m_searchButtonSubscriptions; }

private:
    std::optional<BookSearchParms> m_bookSearchParms;
    base::CurrentValueSubject<ContentLookupBrowserState> m_state{ContentLookupBrowserState::off};
    base::CurrentValueSubject<std::optional<int>> m_selectedItemIndex{std::nullopt};
    base::CurrentValueSubject<std::vector<std::shared_ptr<SearchHitViewModelProtocol>>> m_searchHits{{}};
    base::CurrentValueSubject<SelectionEvent> m_selectionEvents{SelectionEvent{}};
    base::CancellableSet m_searchButtonSubscriptions;
};

} // namespace pagemoor

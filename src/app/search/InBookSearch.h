// Gives a reader window its in-book search: the search coordinator, made
// with the window's panels, behind the toolbar's search button, Find and the
// search a book opens with.
#pragma once

namespace pagemoor {

class BookPanelsCoordinator;
class SearchCoordinator;
struct ReaderPanelsContext;

// The coordinator lives as long as `panels`.
SearchCoordinator *installInBookSearch(BookPanelsCoordinator &panels, const ReaderPanelsContext &context);

} // namespace pagemoor

/*
 * Stores what it is given and does nothing more: the book is shared, so this object helps to keep
 * it alive, while the reader view model, the relay and the book view are referred to without
 * ownership.
 */
#include "app/reader/display/ReaderPreferencesViewModel.h"

#include "app/reader/ReaderViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

namespace pagemoor {

ReaderPreferencesViewModel::ReaderPreferencesViewModel(ReaderViewModel *readerViewModel,
                                                       base::PassthroughSubject<base::Unit> *dismissRelay,
                                                       std::shared_ptr<tessellor::Book> book,
                                                       tessellor::ViewerBookViewController *readerProtocol)
    : readerViewModel(readerViewModel)
    , dismissRelay(dismissRelay)
    , book(std::move(book))
    , readerProtocol(readerProtocol)
{
}

} // namespace pagemoor

#pragma once

#include "app/reader/display/ReaderPreferencesTab.h"
#include "base/Reactive.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
class ViewerBookViewController;
} // namespace tessellor

namespace pagemoor {

class ReaderViewModel;

// What a reader window's preferences know of their reader: the book, the
// book view as the reader protocol, the reader's request to close an open
// feature, and the tab the preferences show. Each reader view model makes
// one for its book and keeps it. Main thread only.
class ReaderPreferencesViewModel
{
public:
    ReaderPreferencesViewModel(ReaderViewModel *readerViewModel, base::PassthroughSubject<base::Unit> *dismissRelay,
                               std::shared_ptr<tessellor::Book> book,
                               tessellor::ViewerBookViewController *readerProtocol);

    QPointer<ReaderViewModel> readerViewModel;
    // The reader view model's close-feature request (it outlives this model).
    base::PassthroughSubject<base::Unit> *dismissRelay = nullptr;
    base::CurrentValueSubject<std::optional<ReaderPreferencesTab>> currentTab { ReaderPreferencesTab::display };
    std::shared_ptr<tessellor::Book> book;
    QPointer<tessellor::ViewerBookViewController> readerProtocol;
    base::CancellableSet subscriptions;
};

} // namespace pagemoor

/*
 * Answers read aloud's questions about one reader window by forwarding each call to the part of
 * the reader that holds the answer. Nothing is cached: a call starts from the guarded reader
 * pointer, fetches the part it needs and checks both for null. A missing part therefore gives a
 * null, false or empty result, or makes the call do nothing.
 */
#include "app/reader/ReaderReadAloud.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/BookViewController.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookLocation.h"

namespace pagemoor {

// The reader is only watched, not owned; the parent alone decides this object's Qt ownership.
ReaderReadAloud::ReaderReadAloud(ReaderCoordinator *reader, QObject *parent)
    : ReadAloudReader(parent), m_reader(reader)
{
}

ReadAloudViewModel *ReaderReadAloud::readAloudViewModel()
{
    ReaderViewModel *readerViewModel = m_reader ? m_reader->readerViewModel() : nullptr;
    return readerViewModel ? readerViewModel->readAloudViewModel() : nullptr;
}

bool ReaderReadAloud::hasReadAloudViewModel() const
{
    ReaderViewModel *readerViewModel = m_reader ? m_reader->readerViewModel() : nullptr;
    return readerViewModel && readerViewModel->hasReadAloudViewModel();
}

// Without a reader view model the value is dropped; it is not kept for a later one.
void ReaderReadAloud::setTtsIsOn(bool on)
{
    if (ReaderViewModel *readerViewModel = m_reader ? m_reader->readerViewModel() : nullptr)
        readerViewModel->_ttsIsOn.send(on);
}

// The streams come from the delegate and container that exist at the time of the call. If either
// is missing, its members keep their defaults, and a part made later is picked up only by calling
// again.
ReadAloudViewModel::ReaderEvents ReaderReadAloud::readerEvents()
{
    ReadAloudViewModel::ReaderEvents events;
    BookReaderDelegate *delegate = m_reader ? m_reader->bookReaderDelegate() : nullptr;
    if (delegate) {
        events.willBeginScrollZoom = delegate->willBeginScrollZoom.publisher();
        events.swipedToChangePage = delegate->swipedToChangePage.publisher();
        // The book view's places as the framework's locations; one it cannot read is left out.
        events.locationDidChange
            = delegate->locationDidChange()
                  .map([](const BookLocation &location) {
                      return tessellor::QNBookLocation::fromText(location.getCFI());
                  })
                  .filter([](const std::optional<tessellor::QNBookLocation> &location) {
                      // Must stay ahead of the next step, which dereferences the optional; an
                      // empty one there would be undefined behaviour.
                      return location.has_value();
                  })
                  .map([](const std::optional<tessellor::QNBookLocation> &location) {
                      return *location;
                  });
    }
    if (BookContainerViewController *container = m_reader ? m_reader->bookContainerVC() : nullptr) {
        events.willBeginScrollDragging = container->willBeginScrollDragging.publisher();
        events.didEndScrollDragging = container->didEndScrollDragging.publisher();
    }
    return events;
}

QString ReaderReadAloud::fqid() const
{
    BookViewModel *book = m_reader ? m_reader->bookViewModel() : nullptr;
    return book ? book->id() : QString();
}

// False also covers a book view model whose book is not there yet, so it does not prove another
// format.
bool ReaderReadAloud::isEPUB() const
{
    BookViewModel *book = m_reader ? m_reader->bookViewModel() : nullptr;
    return book && book->book() && book->book()->contentKind() == tessellor::QNContentKind::epub;
}

QWidget *ReaderReadAloud::readerWindow() const
{
    QWidget *view = m_reader ? m_reader->outlets().theView.data() : nullptr;
    // Gives the top-level widget around the view, which is the view itself when it has no parent.
    return view ? view->window() : nullptr;
}

void ReaderReadAloud::showAIVoicesEnabledTip(QWidget *anchor)
{
    // Beside the bar, on its trailing side.
    if (HelpAndOnboardingCoordinator *help = m_reader ? m_reader->helpAndOnboardingCoordinator() : nullptr)
        help->showAIVoicesEnabledTip(anchor, PopoverEdge::maxX);
}

QObject *ReaderReadAloud::bookMenuTarget() const
{
    return m_reader ? m_reader->bookViewController() : nullptr;
}

} // namespace pagemoor

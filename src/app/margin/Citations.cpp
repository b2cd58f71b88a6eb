#include "app/margin/Citations.h"

#include "app/margin/CitationSheetViewController.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/shell/notifications/NotificationBook.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QPointer>

namespace pagemoor {

void installCitations(BookPanelsCoordinator &panels, const ReaderPanelsContext &context)
{
    QPointer<BookViewModel> book = context.bookViewModel;
    QPointer<BookViewController> host = context.bookMenuViewController;
    QPointer<tessellor::ViewerBookViewController> engine = context.tessellorBookVC;
    const bool withABNT = context.showABNTCitation;
    panels.showCitations = [book, host, engine, withABNT] {
        if (!book || !book->book())
            return;
        const auto metadata = book->book()->metadata();
        tessellor::CitationSource source;
        if (metadata)
            source = tessellor::BookCitation::sourceOf(*metadata);
        // What the library's record of the book leaves out (a catalogue may
        // give no date or edition) is taken from the book's own file.
        if (const auto content = book->book()->parsedContent())
            source = tessellor::BookCitation::completed(source, tessellor::BookCitation::sourceOf(content->metadata()));
        if (source.title.isEmpty())
            source.title = book->displayTitle();
        // The reader's place: its page, where the book numbers its pages
        // (a page list, a PDF's labels); the book alone otherwise.
        if (const auto place = engine ? engine->currentLocation() : std::nullopt) {
            const auto at = book->book()->createLocation(place->getCFI());
            source.page = at ? book->book()->pageLabel(at.get()).trimmed() : QString();
        }
        QWidget *window = host && host->isViewLoaded() ? host->view()->window() : nullptr;
        showCitationSheet(window, source, withABNT, NotificationBook::fromBook(book->book()));
    };
}

} // namespace pagemoor

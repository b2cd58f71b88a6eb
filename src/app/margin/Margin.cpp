#include "app/margin/Margin.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/margin/GutterViewController.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/layout/SplitviewViewController.h"

#include "tessellor/bookview/ViewerBookViewController.h"

#include <QPointer>

namespace pagemoor {

namespace {

// Binds the margin to the window's book and reader, follows the reader's
// points of interest and hands the margin to the split view, which shows it
// when no other panel is due.
QCoro::Task<> startMargin(QPointer<GutterViewController> gutter, QPointer<BookPanelsCoordinator> panels,
                          QPointer<tessellor::ViewerBookViewController> bookVC, QPointer<BookViewModel> book,
                          QPointer<ReaderCoordinator> reader)
{
    if (!gutter || !panels)
        co_return;
    gutter->configure(bookVC, book, panels, [reader]() -> HighlightersCoordinator * {
        return reader ? reader->highlightersCoordinator() : nullptr;
    });
    if (bookVC)
        gutter->connect(bookVC->contentPointOfInterestSet());
    QPointer<BasicSplitView> split = panels->splitviewVC()->splitView();
    if (split)
        co_await split->setGutter(gutter, gutter->disclosureButton());
    // The margin came as the window set up its panels, without animation:
    // the page takes its width at once instead of holding its first size.
    if (bookVC)
        bookVC->endAnimatedResize();
    if (panels)
        panels->panelsChanged();
}

} // namespace

GutterViewController *installMargin(BookPanelsCoordinator &panels, const ReaderPanelsContext &context)
{
    QPointer<GutterViewController> gutter = new GutterViewController(&panels);
    QPointer<BookPanelsCoordinator> owner(&panels);
    QPointer<tessellor::ViewerBookViewController> bookVC = context.tessellorBookVC;
    QPointer<BookViewModel> book = context.bookViewModel;
    QPointer<ReaderCoordinator> reader = context.readerCoordinator;
    panels.startMargin = [gutter, owner, bookVC, book, reader] {
        return startMargin(gutter, owner, bookVC, book, reader);
    };
    panels.editNoteInMargin = [gutter](std::shared_ptr<HighlightItem> item, bool madeForTheNote, double yPosition) {
        if (gutter)
            gutter->editNote(GutterViewController::HighlightToEdit { std::move(item), madeForTheNote, yPosition });
    };
    panels.revealNoteInMargin = [gutter](std::shared_ptr<HighlightItem> item) {
        if (gutter && item)
            gutter->revealButton(*item);
    };
    panels.releaseMargin = [gutter] {
        // A note being typed is kept as the window closes.
        if (gutter)
            gutter->commitEditing();
    };
    return gutter;
}

} // namespace pagemoor

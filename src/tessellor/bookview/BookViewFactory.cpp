// The view factory: the kind of book view a source or a library's book
// gets. Kept apart from the base class, which knows none of its kinds.
#include "tessellor/bookview/ViewerBookViewController.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "tessellor/bookview/PdfBookViewController.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"

#include <QPointer>

namespace tessellor {

std::unique_ptr<ViewerBookViewController>
ViewerBookViewController::create(std::shared_ptr<const BookViewSource> source, QWidget *parent,
                                 std::shared_ptr<BookAnnotations> annotations)
{
    if (!source)
        throw BookOpenError(BookOpenError::Kind::notOnDevice);
    std::unique_ptr<ViewerBookViewController> view;
    if (source->kind() == BookViewSource::Kind::pdf) {
        view = std::make_unique<PdfBookViewController>(source, parent);
    } else {
        if (source->spine().isEmpty())
            throw BookOpenError(BookOpenError::Kind::corruptContent,
                                QStringLiteral("the book has no reading order"));
        view = std::make_unique<EpubBookViewController>(source, parent);
    }
    view->setAnnotations(std::move(annotations));
    return view;
}

QCoro::Task<std::unique_ptr<ViewerBookViewController>>
ViewerBookViewController::open(std::shared_ptr<Book> book, QWidget *parent, std::optional<BookViewLocation> at,
                               std::shared_ptr<BookAnnotations> annotations, bool startNow)
{
    if (!book)
        throw BookOpenError(BookOpenError::Kind::notOnDevice);
    // The parent may go while the file is read: hold it weakly across the wait.
    QPointer<QWidget> owner = parent;
    const bool hadParent = parent != nullptr;
    // The engine starts while the book is read.
    if (book->contentKind() != QNContentKind::pdf && !book->parsedContent())
        BookViewEngine::prepare();
    std::shared_ptr<const BookContent> content = co_await book->loadContent();
    if (hadParent && !owner)
        throw BookOpenError(BookOpenError::Kind::other,
                            QStringLiteral("the reader window closed while the book opened"));
    auto source = std::make_shared<BookContentSource>(book->id(), std::move(content));
    std::unique_ptr<ViewerBookViewController> controller = create(std::move(source), owner, std::move(annotations));
    controller->m_libraryBook = std::move(book);
    // The first section is laid out at the size the view is given: the
    // parent's area, where the view is shown, rather than a new widget's
    // small default size, which the page would lay out first and then again.
    if (owner && controller->view())
        controller->view()->resize(owner->size());
    if (startNow)
        controller->start(at);
    co_return controller;
}

} // namespace tessellor

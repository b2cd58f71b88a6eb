#include "tessellor/bookview/ViewerBookViewController.h"

#include "tessellor/bookview/EpubBookViewController.h"
#include "tessellor/bookview/PdfBookViewController.h"

namespace tessellor {

ViewerBookViewController::ViewerBookViewController(std::shared_ptr<const BookViewSource> book, QObject *parent)
    : QObject(parent), m_book(std::move(book))
{
}

ViewerBookViewController::~ViewerBookViewController()
{
    // No report may reach the application once the view is going away.
    m_delegate = nullptr;
    delete m_view.data();
}

std::unique_ptr<ViewerBookViewController> ViewerBookViewController::create(std::shared_ptr<const BookViewSource> book,
                                                                           QWidget *parent)
{
    if (!book)
        throw OpenError("no book");
    if (book->kind() == BookViewSource::Kind::pdf)
        return std::make_unique<PdfBookViewController>(std::move(book), parent);
    if (book->spine().isEmpty())
        throw OpenError("the book has no reading order");
    return std::make_unique<EpubBookViewController>(std::move(book), parent);
}

void ViewerBookViewController::setBookReaderDelegate(QNBookReaderDelegate *delegate)
{
    m_delegate = delegate;
    if (m_delegate)
        m_delegate->customizeAppearance(m_appearance);
}

void ViewerBookViewController::recordJump()
{
    if (const auto here = currentLocation()) {
        if (m_back.isEmpty() || !(m_back.last() == *here))
            m_back.append(*here);
    }
    m_forward.clear();
}

void ViewerBookViewController::back()
{
    if (m_back.isEmpty())
        return;
    const BookViewLocation target = m_back.takeLast();
    if (const auto here = currentLocation())
        m_forward.prepend(*here);
    show(target);
}

void ViewerBookViewController::clearNavigationHistory()
{
    m_back.clear();
    m_forward.clear();
    notify([](QNBookReaderDelegate &d) { d.onNavigationHistoryCleared(); });
}

void ViewerBookViewController::userMoved(bool byPageTurn)
{
    const bool clear = byPageTurn ? m_clearOnPageTurn : m_clearOnScroll;
    if (clear && (!m_back.isEmpty() || !m_forward.isEmpty()))
        clearNavigationHistory();
}

} // namespace tessellor

#include "tessellor/bookview/PdfBookViewController.h"

#include "tessellor/bookview/PdfPagesWidget.h"

#include <QEvent>
#include <QPdfDocument>
#include <QScrollArea>
#include <QScrollBar>

namespace tessellor {

PdfBookViewController::PdfBookViewController(std::shared_ptr<const BookViewSource> book, QWidget *parent)
    : ViewerBookViewController(book, nullptr)
{
    m_document = new QPdfDocument(this);
    auto device = m_book->openPdf();
    if (!device)
        throw BookOpenError(BookOpenError::Kind::corruptContent, QStringLiteral("the book has no PDF document"));
    device->setParent(m_document);
    m_document->load(device.release());
    if (m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() <= 0)
        throw BookOpenError(BookOpenError::Kind::corruptContent, QStringLiteral("the PDF document cannot be read"));

    m_scroll = new QScrollArea(parent);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_pages = new PdfPagesWidget(m_document);
    m_scroll->setWidget(m_pages);
    m_scroll->viewport()->installEventFilter(this);
    setView(m_scroll);
}

PdfBookViewController::~PdfBookViewController()
{
    if (m_scroll)
        m_scroll->viewport()->removeEventFilter(this);
}

void PdfBookViewController::start(const std::optional<BookViewLocation> &location)
{
    refreshPlaceholder();
    if (location && location->isPdfPage())
        m_page = spreadStart(std::clamp(location->pdfPageIndex(), 0, pageCount() - 1));
    render();
    notify([](QNBookReaderDelegate &d) { d.hideLoadingIndicator(); d.pageLoadComplete(); });
    reportNavigation();
}

int PdfBookViewController::pageCount() const
{
    return m_document->pageCount();
}

int PdfBookViewController::spreadStart(int page) const
{
    return m_facing ? page - page % 2 : page;
}

QList<int> PdfBookViewController::visiblePages() const
{
    QList<int> pages{m_page};
    if (m_facing && m_page + 1 < pageCount())
        pages.append(m_page + 1);
    return pages;
}

bool PdfBookViewController::hasNextPage() const
{
    return m_page + (m_facing ? 2 : 1) < pageCount();
}

std::optional<BookViewLocation> PdfBookViewController::currentLocation() const
{
    return BookViewLocation::pdfPage(m_page);
}

double PdfBookViewController::scale() const
{
    return m_shownScale;
}

void PdfBookViewController::render()
{
    const QList<int> pages = visiblePages();
    const QSizeF points = PdfPagesWidget::spreadPointSize(m_document, pages);
    const QSize room = m_scroll->viewport()->size();
    double scale = m_scale;
    if (m_fit == Fit::width && points.width() > 0)
        scale = std::max(0.05, (room.width() - 2) / points.width());
    else if (m_fit == Fit::height && points.height() > 0)
        scale = std::max(0.05, (room.height() - 2) / points.height());
    m_shownScale = scale;
    m_pages->showPages(pages, scale, m_background);
    notify([&](QNBookReaderDelegate &d) {
        d.currentPageSizeUpdated(pages.size() > 1, points.width() * scale, points.height() * scale);
    });
}

void PdfBookViewController::reportNavigation()
{
    const BookViewLocation here = BookViewLocation::pdfPage(m_page);
    notify([&](QNBookReaderDelegate &d) {
        d.didNavigate(here);
        d.didScrollToStartOfContent(m_page == 0);
        d.didScrollToEndOfContent(!hasNextPage(), false);
    });
    emit navigated(here.getCFI());
}

void PdfBookViewController::show(const BookViewLocation &location)
{
    if (!location.isPdfPage() || location.pdfPageIndex() >= pageCount()) {
        notify([&](QNBookReaderDelegate &d) {
            d.didBlockNavigation(location);
            d.didNavigate(BookViewLocation::pdfPage(m_page));
        });
        return;
    }
    m_page = spreadStart(location.pdfPageIndex());
    render();
    m_scroll->verticalScrollBar()->setValue(0);
    reportNavigation();
}

void PdfBookViewController::navigate(const BookViewLocation &to)
{
    recordJump();
    show(to);
}

void PdfBookViewController::nextPage()
{
    if (!hasNextPage()) {
        notify([](QNBookReaderDelegate &d) { d.onUserSwipedPastLastPage(); });
        reportNavigation();
        return;
    }
    userMoved(true);
    m_page += m_facing ? 2 : 1;
    render();
    m_scroll->verticalScrollBar()->setValue(0);
    reportNavigation();
}

void PdfBookViewController::previousPage()
{
    if (!hasPreviousPage()) {
        notify([](QNBookReaderDelegate &d) { d.onUserSwipedBeforeFirstPage(); });
        reportNavigation();
        return;
    }
    userMoved(true);
    m_page = std::max(0, m_page - (m_facing ? 2 : 1));
    render();
    m_scroll->verticalScrollBar()->setValue(0);
    reportNavigation();
}

void PdfBookViewController::setScale(double scale)
{
    m_fit = Fit::none;
    m_scale = std::clamp(scale, minScale(), maxScale());
    render();
    notify([&](QNBookReaderDelegate &d) { d.fixedLayoutScaleDidChange(m_shownScale, false); });
}

void PdfBookViewController::fitToWidth()
{
    m_fit = Fit::width;
    render();
}

void PdfBookViewController::fitToHeight()
{
    m_fit = Fit::height;
    render();
}

void PdfBookViewController::setPreferFacingPages(bool prefer)
{
    if (m_facing == prefer)
        return;
    m_facing = prefer;
    m_page = spreadStart(m_page);
    render();
}

void PdfBookViewController::setScrollBarVisibility(bool hideVertical, bool hideHorizontal)
{
    m_scroll->setVerticalScrollBarPolicy(hideVertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(hideHorizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void PdfBookViewController::refreshPlaceholder()
{
    if (auto *d = bookReaderDelegate())
        m_background = d->placeholderBackgroundColor();
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Window, m_background);
    m_scroll->setPalette(palette);
    m_scroll->viewport()->setPalette(palette);
    m_scroll->viewport()->setAutoFillBackground(true);
}

QString PdfBookViewController::pageLabel(const BookViewLocation &location) const
{
    if (!location.isPdfPage() || location.pdfPageIndex() >= pageCount())
        return {};
    const QString label = m_document->pageLabel(location.pdfPageIndex());
    return label.isEmpty() ? QString::number(location.pdfPageIndex() + 1) : label;
}

std::optional<BookViewLocation> PdfBookViewController::locationOfPageLabel(const QString &label) const
{
    for (int i = 0; i < pageCount(); ++i) {
        if (pageLabel(BookViewLocation::pdfPage(i)) == label)
            return BookViewLocation::pdfPage(i);
    }
    return std::nullopt;
}

bool PdfBookViewController::eventFilter(QObject *watched, QEvent *event)
{
    // While a resize animates, the pages keep their size; the end fits them once.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit != Fit::none
        && !isAnimatingResize())
        render();
    return ViewerBookViewController::eventFilter(watched, event);
}

void PdfBookViewController::animatedResizeEnded()
{
    if (m_fit != Fit::none)
        render();
}

} // namespace tessellor

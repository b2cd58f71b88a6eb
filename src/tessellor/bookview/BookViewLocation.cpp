#include "tessellor/bookview/BookViewLocation.h"

#include <QRegularExpression>

namespace tessellor {

std::optional<BookViewLocation> BookViewLocation::fromCfi(const QString &text)
{
    static const QRegularExpression pdfForm(QStringLiteral("^pdf:page=(0|[1-9][0-9]{0,8})$"));
    const auto pdf = pdfForm.match(text);
    if (pdf.hasMatch())
        return pdfPage(pdf.captured(1).toInt());
    const auto cfi = EpubCfi::parse(text);
    if (!cfi)
        return std::nullopt;
    return fromEpubCfi(*cfi);
}

BookViewLocation BookViewLocation::fromEpubCfi(const EpubCfi &cfi)
{
    BookViewLocation location;
    location.m_cfi = cfi;
    location.m_text = cfi.toString();
    return location;
}

BookViewLocation BookViewLocation::pdfPage(int pageIndex)
{
    BookViewLocation location;
    location.m_pdfPage = std::max(pageIndex, 0);
    location.m_text = QStringLiteral("pdf:page=%1").arg(location.m_pdfPage);
    return location;
}

BookViewLocation::Comparison BookViewLocation::compare(const BookViewLocation &other) const
{
    int order = 0;
    if (m_cfi && other.m_cfi)
        order = m_cfi->compare(*other.m_cfi);
    else if (isPdfPage() && other.isPdfPage())
        order = m_pdfPage < other.m_pdfPage ? -1 : (m_pdfPage > other.m_pdfPage ? 1 : 0);
    else
        order = QString::compare(m_text, other.m_text); // different kinds never meet in one book
    if (order == 0)
        return Comparison::same;
    return order > 0 ? Comparison::after : Comparison::before;
}

} // namespace tessellor

/*
 * Turns location text into a place in a book and puts two such places in order. Text that starts
 * with "pdf:" is read by QNBookLocation, other text by EpubCfi. Both paths write the stored text
 * anew from the parsed value rather than keeping the input.
 */
#include "tessellor/bookview/BookViewLocation.h"

#include "tessellor/books/QNBookLocation.h"

namespace tessellor {

std::optional<BookViewLocation> BookViewLocation::fromCfi(const QString &text)
{
    if (text.startsWith(QLatin1String("pdf:"))) {
        // The books layer's reading of the form, so that both agree on every text.
        const auto pdf = QNBookLocation::fromText(text);
        // Stricter than the parser alone: text over 64 characters or with trailing whitespace
        // gives no location.
        if (!pdf || !pdf->isPdf() || text.size() > 64 || text != text.trimmed())
            return std::nullopt;
        return pdfPage(pdf->pdfPage(), pdf->pdfY(), pdf->pdfCharacter());
    }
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

// The fields are read back from `place`, so they agree with its text even where it adjusts the
// input.
BookViewLocation BookViewLocation::pdfPage(int pageIndex, double y, int character)
{
    const QNBookLocation place(pageIndex, y, character);
    BookViewLocation location;
    location.m_pdfPage = place.pdfPage();
    location.m_pdfY = place.pdfY();
    location.m_pdfCharacter = place.pdfCharacter();
    location.m_text = place.getCFI();
    return location;
}

BookViewLocation::Comparison BookViewLocation::compare(const BookViewLocation &other) const
{
    int order = 0;
    // Places of one kind compare by parsed value, since as plain text 10 would sort before 9.
    if (m_cfi && other.m_cfi)
        order = m_cfi->compare(*other.m_cfi);
    else if (isPdfPage() && other.isPdfPage())
        order = QNBookLocation(m_pdfPage, m_pdfY, m_pdfCharacter)
                    .order(QNBookLocation(other.m_pdfPage, other.m_pdfY, other.m_pdfCharacter));
    else
        order = QString::compare(m_text, other.m_text); // different kinds never meet in one book
    if (order == 0)
        return Comparison::same;
    return order > 0 ? Comparison::after : Comparison::before;
}

} // namespace tessellor

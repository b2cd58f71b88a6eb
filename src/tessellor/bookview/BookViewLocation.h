#pragma once

#include "tessellor/bookview/EpubCfi.h"

#include <QString>

#include <optional>

namespace tessellor {

// A place in a book as the book view reports it: an EPUB CFI for reflowable
// books, "pdf:page=N" or "pdf:page=N;y=F" (F the share of the page's height
// above the place) for PDF pages, with ";c=K" for a place before the page's
// K-th character. Its text is the books layer's location text, so
// QNBookLocation::fromText reads it. Comparison happens here, never in the page.
class BookViewLocation
{
public:
    enum class Comparison { before = 0, same = 1, after = 2 };

    BookViewLocation() = default;

    // Accepts only well-formed location texts; anything else gives none, so a
    // text from outside never reaches the page unchecked.
    static std::optional<BookViewLocation> fromCfi(const QString &text);
    // A place on a PDF page: `y` from its top (0) to its bottom (1); a
    // character index when the place is in the page's text, else -1.
    static BookViewLocation pdfPage(int pageIndex, double y = 0.0, int character = -1);

    QString getCFI() const { return m_text; }
    bool isValid() const { return !m_text.isEmpty(); }
    bool isPdfPage() const { return m_pdfPage >= 0; }
    int pdfPageIndex() const { return m_pdfPage; }
    double pdfY() const { return m_pdfY; }
    int pdfCharacter() const { return m_pdfCharacter; }
    // The parsed CFI of a reflowable location.
    const std::optional<EpubCfi> &cfi() const { return m_cfi; }
    static BookViewLocation fromEpubCfi(const EpubCfi &cfi);

    // Where this location lies relative to `other`.
    Comparison compare(const BookViewLocation &other) const;

    friend bool operator==(const BookViewLocation &a, const BookViewLocation &b)
    {
        return a.compare(b) == Comparison::same;
    }

private:
    QString m_text;
    int m_pdfPage = -1;
    double m_pdfY = 0.0;
    int m_pdfCharacter = -1;
    std::optional<EpubCfi> m_cfi;
};

} // namespace tessellor

#pragma once

#include "tessellor/bookview/EpubCfi.h"

#include <QString>

#include <optional>

namespace tessellor {

// A place in a book: an EPUB CFI for reflowable books, "pdfpage(N)" for PDF
// pages. A cheap value; comparison happens here, never in the page.
class QNBookLocation
{
public:
    enum class Comparison { before = 0, same = 1, after = 2 };

    QNBookLocation() = default;

    // Accepts only well-formed location texts; anything else gives none, so a
    // text from outside never reaches the page unchecked.
    static std::optional<QNBookLocation> fromCfi(const QString &text);
    static QNBookLocation pdfPage(int pageIndex);

    QString getCFI() const { return m_text; }
    bool isValid() const { return !m_text.isEmpty(); }
    bool isPdfPage() const { return m_pdfPage >= 0; }
    int pdfPageIndex() const { return m_pdfPage; }
    // The parsed CFI of a reflowable location.
    const std::optional<EpubCfi> &cfi() const { return m_cfi; }
    static QNBookLocation fromEpubCfi(const EpubCfi &cfi);

    // Where this location lies relative to `other`.
    Comparison compare(const QNBookLocation &other) const;

    friend bool operator==(const QNBookLocation &a, const QNBookLocation &b)
    {
        return a.compare(b) == Comparison::same;
    }

private:
    QString m_text;
    int m_pdfPage = -1;
    std::optional<EpubCfi> m_cfi;
};

} // namespace tessellor

// A place in a book. EPUB places are CFIs; PDF places use a form of our own:
//
//   pdf:page=<zero-based page index>[;y=<fraction of the page height from the top, 0..1>]
//           [;c=<zero-based index of the character of the page's text the place is before>]
//
// e.g. "pdf:page=12;y=0.25" (a quarter down page 13) or "pdf:page=12;y=0.25;c=140"
// (the end of a selection or highlight, exact to the character; y is the top
// of that character's line). PDF places order by page, then y, then character.
// `getCFI()` gives the text form of either kind and `QNBookLocation::fromText`
// reads both back.
#pragma once

#include "tessellor/books/Cfi.h"

#include <QString>

#include <memory>
#include <optional>

namespace tessellor {

class QNBookLocation
{
public:
    // Results of compare(): the receiver lies before, at or after the argument.
    enum ComparisonResult { before = 0, same = 1, after = 2 };

    explicit QNBookLocation(Cfi cfi);
    QNBookLocation(int pdfPage, double pdfY = 0.0, int pdfCharacter = -1);

    static std::optional<QNBookLocation> fromText(const QString &text);
    static std::shared_ptr<QNBookLocation> create(const QString &text);   // null for bad text

    bool isPdf() const { return m_pdfPage >= 0; }
    const Cfi &cfi() const { return m_cfi; }
    int pdfPage() const { return m_pdfPage; }
    double pdfY() const { return m_pdfY; }
    // The character of the page's text the place is before; -1 for none.
    int pdfCharacter() const { return m_pdfCharacter; }

    QString getCFI() const;
    // EPUB before PDF when kinds differ (never the case within one book).
    ComparisonResult compare(const QNBookLocation &other) const;
    int order(const QNBookLocation &other) const;   // <0, 0, >0
    bool isEqual(const QNBookLocation &other) const { return order(other) == 0; }
    bool operator==(const QNBookLocation &other) const { return isEqual(other); }
    bool operator<(const QNBookLocation &other) const { return order(other) < 0; }

private:
    Cfi m_cfi;
    int m_pdfPage = -1;
    double m_pdfY = 0.0;
    int m_pdfCharacter = -1;
};

} // namespace tessellor

Q_DECLARE_TYPEINFO(tessellor::QNBookLocation, Q_RELOCATABLE_TYPE);

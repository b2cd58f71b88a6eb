// A place in a book. EPUB places are CFIs; PDF places use a form of our own:
//
//   pdf:page=<zero-based page index>[;y=<fraction of the page height from the top, 0..1>]
//
// e.g. "pdf:page=12;y=0.25". `getCFI()` gives the text form of either kind and
// `QNBookLocation::fromText` reads both back.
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
    QNBookLocation(int pdfPage, double pdfY = 0.0);

    static std::optional<QNBookLocation> fromText(const QString &text);
    static std::shared_ptr<QNBookLocation> create(const QString &text);   // null for bad text

    bool isPdf() const { return m_pdfPage >= 0; }
    const Cfi &cfi() const { return m_cfi; }
    int pdfPage() const { return m_pdfPage; }
    double pdfY() const { return m_pdfY; }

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
};

} // namespace tessellor

Q_DECLARE_TYPEINFO(tessellor::QNBookLocation, Q_RELOCATABLE_TYPE);

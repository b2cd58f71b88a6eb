#pragma once

#include "tessellor/books/Cfi.h"
#include "tessellor/books/QNBookLocation.h"

#include <QString>

#include <optional>

namespace tessellor {

// A range of a book's text, such as the reader's selection or a highlight:
// its two ends as locations, the range as one CFI and, where known, the text
// it covers. Built and compared here, never in the page. A range of a PDF
// book runs between two PDF places; its text form is the two places'
// joined by a comma ("pdf:page=2;y=0.1;c=4,pdf:page=2;y=0.12;c=30").
class QNBookTextRange
{
public:
    // The range between two CFI points, or two PDF places, in reading order
    // whichever is given first; none when the ends are not two points of one kind.
    static std::optional<QNBookTextRange>
    between(const QNBookLocation &start, const QNBookLocation &end, const QString &text = {});
    // A range from its CFI text (a range CFI, or a point for an empty range),
    // or from the text of a PDF range.
    static std::optional<QNBookTextRange> fromCFI(const QString &cfi, const QString &text = {});

    QNBookLocation startLocation;
    QNBookLocation endLocation;
    QString text;

    // The range as one CFI, its ends under their longest common parent; not
    // valid for a PDF range.
    const Cfi &cfi() const { return m_cfi; }
    QString getCFI() const;
    bool isPdf() const { return startLocation.isPdf(); }
    bool isEmpty() const { return startLocation.isEqual(endLocation); }

    // Whether the location lies inside, its ends included.
    bool contains(const QNBookLocation &location) const;
    // Whether the two ranges share any place, their ends included.
    bool intersects(const QNBookTextRange &other) const;

    friend bool operator==(const QNBookTextRange &a, const QNBookTextRange &b)
    {
        return a.startLocation.isEqual(b.startLocation) && a.endLocation.isEqual(b.endLocation);
    }

private:
    QNBookTextRange(QNBookLocation start, QNBookLocation end, Cfi cfi, QString text);

    Cfi m_cfi;
};

} // namespace tessellor

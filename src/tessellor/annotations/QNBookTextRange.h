#pragma once

#include "tessellor/books/Cfi.h"
#include "tessellor/books/QNBookLocation.h"

#include <QString>

#include <optional>

namespace tessellor {

// A range of a reflowable book's text, such as the reader's selection or a
// highlight: its two ends as locations, the range as one CFI and, where
// known, the text it covers. Built and compared here, never in the page.
class QNBookTextRange
{
public:
    // The range between two CFI points, in reading order whichever is given
    // first; none when either end is not a CFI point.
    static std::optional<QNBookTextRange>
    between(const QNBookLocation &start, const QNBookLocation &end, const QString &text = {});
    // A range from its CFI text (a range CFI, or a point for an empty range).
    static std::optional<QNBookTextRange> fromCFI(const QString &cfi, const QString &text = {});

    QNBookLocation startLocation;
    QNBookLocation endLocation;
    QString text;

    // The range as one CFI, its ends under their longest common parent.
    const Cfi &cfi() const { return m_cfi; }
    QString getCFI() const { return m_cfi.toString(); }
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

#pragma once

#include "tessellor/books/Cfi.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessellor {

// The one shape of CFI the book view shows: a spine item, then at most one
// path into its content document ending in an optional character offset.
// Reading, printing and comparing are the books layer's Cfi; this keeps only
// the shape check and the canonical form, so the start of a page always reads
// the same.
class EpubCfi
{
public:
    // A step into the content document: even index an element, odd a text
    // chunk between elements; `id` is the id assertion, may be empty.
    using Step = Cfi::Step;

    // None for malformed text and for CFIs of another shape. A range gives its
    // start; assertions of text and side are dropped.
    static std::optional<EpubCfi> parse(const QString &text);
    // The same for a CFI already read (a range gives its start).
    static std::optional<EpubCfi> fromCfi(const Cfi &cfi);
    static EpubCfi forSpineItem(int spineIndex, const QString &idref);

    // The same spine item with a path into its document; `offset` -1 for none
    // (an offset needs a path).
    EpubCfi inDocument(const QList<Step> &steps, int offset = -1) const;

    QString toString() const { return m_cfi.toString(); }
    const Cfi &cfi() const { return m_cfi; }

    int spineIndex() const { return m_cfi.parent().steps.at(1).index / 2 - 1; }
    QString spineIdref() const { return m_cfi.parent().steps.at(1).id; }
    QList<Step> steps() const; // the path inside the document
    int offset() const { return m_cfi.parent().offset.character; } // -1 when none

    // -1, 0 or 1 as this lies before, at or after `other` in reading order.
    int compare(const EpubCfi &other) const { return m_cfi.compare(other.m_cfi); }

private:
    explicit EpubCfi(Cfi cfi) : m_cfi(std::move(cfi)) { }

    Cfi m_cfi; // always a point: package step, spine step, document steps
};

} // namespace tessellor

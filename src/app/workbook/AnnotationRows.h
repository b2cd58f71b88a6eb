#pragma once

#include "tessellor/annotations/QNHighlightSnapshot.h"

#include <QString>

#include <memory>
#include <variant>

namespace pagemoor {

// One entry of the book's table of contents as the head of a section of
// highlights. Equal when id and title are.
struct AnnotationTOCItem
{
    qint32 id = 0;
    QString title;

    friend bool operator==(const AnnotationTOCItem &, const AnnotationTOCItem &) = default;
};

// One highlight as the list shows it: what the store held when the list was
// made. Rows share these; they are never changed once made.
using AnnotationEntry = std::shared_ptr<const tessellor::QNHighlightRecord>;

// One row of the Highlights & Notes list.
struct AnnotationRowType
{
    enum class Kind {
        section,
        item,
        // The book has no highlight to list and no filter is set.
        empty,
        // Kept for the tab; the model never publishes it.
        unavailable,
        // The highlighter filter matches nothing.
        emptyFilteredHighlights,
        // The notes filter matches nothing.
        emptyFilteredHighlightsWithNotes,
    };

    Kind kind = Kind::empty;
    AnnotationTOCItem section;
    AnnotationEntry item;

    static AnnotationRowType makeSection(AnnotationTOCItem toc) { return { Kind::section, std::move(toc), nullptr }; }
    static AnnotationRowType makeItem(AnnotationEntry entry) { return { Kind::item, {}, std::move(entry) }; }
    static AnnotationRowType make(Kind kind) { return { kind, {}, nullptr }; }

    // "toc_12", "highlight_345", "empty", ...
    QString id() const;
};

} // namespace pagemoor

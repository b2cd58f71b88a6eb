/*
 * Gives each kind of list row a string id, with the number of the chapter or highlight added where
 * there is one.
 */
#include "app/workbook/AnnotationRows.h"

namespace pagemoor {

QString AnnotationRowType::id() const
{
    switch (kind) {
    case Kind::section:
        return QStringLiteral("toc_") + QString::number(section.id);
    case Kind::item:
        // An item row without an entry gets "highlight_0" instead of reading through a null
        // pointer.
        return QStringLiteral("highlight_") + QString::number(item ? item->token.id : 0);
    case Kind::empty:
        return QStringLiteral("empty");
    case Kind::unavailable:
        return QStringLiteral("unavailable");
    case Kind::emptyFilteredHighlights:
        return QStringLiteral("emptyFilteredHighlights");
    case Kind::emptyFilteredHighlightsWithNotes:
        return QStringLiteral("emptyFilteredHighlightsWithNotes");
    }
    return {};
}

} // namespace pagemoor

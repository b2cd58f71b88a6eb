/*
 * Turns the model's flat rows into nested sections in one pass, holding the section being filled
 * in an optional until the next one begins or the rows end.
 */
#include "app/workbook/HighlightListSection.h"

#include <optional>

namespace pagemoor {

QList<HighlightListSection> sectionsFromRows(const QList<AnnotationRowType> &rows)
{
    QList<HighlightListSection> sections;
    std::optional<HighlightListSection> open;
    for (const AnnotationRowType &row : rows) {
        switch (row.kind) {
        case AnnotationRowType::Kind::section:
            if (open)
                sections.append(std::move(*open));
            open = HighlightListSection { row.section.title, {}, row.section.id };
            break;
        case AnnotationRowType::Kind::item:
            if (open && row.item)
                open->items.append(row.item);
            break;
        default:
            break;
        }
    }
    // Nothing follows the last section to close it: rows A, a1, B yield A alone.
    if (open && !open->items.isEmpty())
        sections.append(std::move(*open));
    return sections;
}

} // namespace pagemoor

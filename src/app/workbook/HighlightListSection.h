#pragma once

#include "app/workbook/AnnotationRows.h"

#include <QList>
#include <QString>

namespace pagemoor {

// One chapter of the Highlights & Notes outline: its title, its highlights
// in the order of the model's rows, and the id of its contents entry, which
// is the section's identity across reloads (expansion is kept by it).
struct HighlightListSection
{
    QString header;
    QList<AnnotationEntry> items;
    qint32 id = 0;
};

// The rows of the annotations model as sections: item rows join the section
// before them (none before the first section: dropped); a section with no
// items is kept only when another section follows it; empty-state rows are
// skipped (the tab chooses its empty state from its filter).
QList<HighlightListSection> sectionsFromRows(const QList<AnnotationRowType> &rows);

} // namespace pagemoor

#pragma once

#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/BookViewSource.h"

#include <QVariantMap>

#include <optional>

namespace tessellor::sectionplaces {

// A section's start.
BookViewLocation start(const QList<BookSpineItem> &spine, int section);
// A place as the page is told it: CFI steps in the section and an offset, or
// the section's start.
QVariantMap target(const BookViewLocation &location);
// A place the page reported in `section` (steps and offset); none for a
// report of no place or of a step no CFI has.
std::optional<BookViewLocation> location(const QList<BookSpineItem> &spine, int section, const QVariantMap &steps);
// How far through the book a place lies, 0 to 1: the sections before
// `section` and `along` (0 to 1) of it, each section weighing its size
// (`sizes`, by spine index; an unknown size, below 0, weighs nothing). In a
// book whose sections all weigh nothing, each counts the same.
double shareOfBook(const QList<qint64> &sizes, int section, double along);

} // namespace tessellor::sectionplaces

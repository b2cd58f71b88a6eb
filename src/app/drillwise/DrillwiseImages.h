// The small images of practice questions' explanations, drawn in code and
// made once: the star of the "POWER FEATURE" badge, the warning triangle of
// a book whose questions are switched off, and the dot of a hint.
#pragma once

#include <QImage>

namespace pagemoor::DrillwiseImages {

// "star fill": a gold star, 12 x 12.
QImage starFill();
// "exclamationmark triangle": an amber triangle with a white exclamation mark, 24 x 24.
QImage exclamationmarkTriangle();
// "circle.fill": a disc of `colour`, 8 x 8.
QImage circleFill(const QColor &colour);

} // namespace pagemoor::DrillwiseImages

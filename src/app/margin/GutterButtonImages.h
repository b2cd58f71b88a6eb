// The drawn images of the margin's note buttons.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace pagemoor {

// The pixel side of a 36-point button image on the primary screen: 36 times
// its device pixel ratio, rounded; 36 without a screen.
int noteImagePixelSize();
int noteImagePixelSize(double devicePixelRatio);

// Initials of a person's name for the centre of a shared note's button: the
// first letters of its first and last words; a name of one word gives its
// first two characters, upper-cased. Empty for an empty name.
QString noteInitials(const QString &name);

// The image of a note's button: a white ring with a shadow around a disc in
// the highlight's dark colour, with a note mark in the centre, or the
// initials of the person who shared the note (`sharedBy`, for a note of a
// subscribed highlighter). A colour that is not a hex colour draws the disc
// in the default highlight yellow. Null when the image cannot be made.
QImage noteButtonImage(const QString &darkColor, const std::optional<QString> &sharedBy, int pixelSize);
// A practice-question set's button: the question mark in a blue disc, the
// number of questions when there are two or more, and a mark for a set
// answered (1 complete, 3 correct: a tick; 2 incorrect: a cross).
QImage drillwiseButtonImage(int contentsCount, int status, int pixelSize);
// A gold five-pointed star filling a square of `pixelSize` ("star fill").
QImage gutterStarImage(int pixelSize);
// The collapsed margin's stand-in for its card area: a white disc with a
// soft shadow and the star in its centre, 40 x 40 points at `scale` pixels a point.
QImage cardButtonImage(int scale = 2);

} // namespace pagemoor

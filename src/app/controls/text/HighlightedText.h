#pragma once

#include <QList>
#include <QString>

namespace pagemoor {

// A text cut into the pieces that show a search term: every occurrence of
// the term, found without regard to case and never overlapping, is a
// highlighted piece (in the text's own case); the rest are plain pieces.
class HighlightedText
{
public:
    struct Piece
    {
        QString text;
        bool highlighted = false;
        friend bool operator==(const Piece &, const Piece &) = default;
    };

    static QList<Piece> pieces(const QString &text, const QString &highlight);
    // The pieces as rich text for a QML Text in StyledText format: the
    // highlighted pieces in <b>, every piece escaped, so the text can never
    // carry markup of its own.
    static QString styledText(const QString &text, const QString &highlight);
};

} // namespace pagemoor

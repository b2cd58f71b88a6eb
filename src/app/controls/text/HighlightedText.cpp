/*
 * Cuts a text at the matches of a term and can join the pieces again as escaped rich text.
 */
#include "app/controls/text/HighlightedText.h"

namespace pagemoor {

QList<HighlightedText::Piece> HighlightedText::pieces(const QString &text, const QString &highlight)
{
    // An empty term would match without moving position on, and the loop would never end.
    if (highlight.isEmpty())
        return {Piece{text, false}};
    QList<Piece> result;
    qsizetype position = 0;
    while (true) {
        const qsizetype found = text.indexOf(highlight, position, Qt::CaseInsensitive);
        if (found < 0)
            break;
        // "Banana" with "an" gives B, an, an, a: the second match starts where the first ended, so
        // no empty plain piece comes between.
        if (found > position)
            result.append(Piece{text.mid(position, found - position), false});
        result.append(Piece{text.mid(found, highlight.size()), true});
        position = found + highlight.size();
    }
    if (position < text.size())
        result.append(Piece{text.mid(position), false});
    if (result.isEmpty())
        result.append(Piece{text, false});
    return result;
}

QString HighlightedText::styledText(const QString &text, const QString &highlight)
{
    QString styled;
    for (const Piece &piece : pieces(text, highlight)) {
        const QString escaped = piece.text.toHtmlEscaped();
        styled += piece.highlighted ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped;
    }
    return styled;
}

} // namespace pagemoor

/*
 * Sorts figures under the contents entries they stand in by comparing book locations. The overload
 * that takes a figure collection wraps its getBookLocation and hands the work to the other one.
 */
#include "tessellor/books/QNCollectionUtil.h"

namespace tessellor {

QList<QNTableOfContentsFigureGroup> QNCollectionUtil::groupFigures(const QNTableOfContentsCollection &toc,
                                                                   const QList<QNTableOfContentsToken> &tocTokens,
                                                                   const QNFigureCollection &figures,
                                                                   const QList<QNFigureToken> &figureTokens)
{
    return groupFigures(toc, tocTokens, [&figures](QNFigureToken token) { return figures.getBookLocation(token); },
                        figureTokens);
}

QList<QNTableOfContentsFigureGroup> QNCollectionUtil::groupFigures(const QNTableOfContentsCollection &toc,
                                                                   const QList<QNTableOfContentsToken> &tocTokens,
                                                                   const FigurePlace &placeOf,
                                                                   const QList<QNFigureToken> &figureTokens)
{
    QList<QNTableOfContentsFigureGroup> groups;
    QList<std::shared_ptr<QNBookLocation>> starts;
    for (const QNTableOfContentsToken token : tocTokens) {
        // Index i means the same entry in groups and starts, so both grow for each token, even
        // when its location is null.
        groups.append({ token, {} });
        starts.append(toc.getBookLocation(token));
    }
    for (const QNFigureToken figure : figureTokens) {
        const std::shared_ptr<QNBookLocation> place = placeOf ? placeOf(figure) : nullptr;
        if (!place)
            continue;
        int owner = -1;
        for (int i = 0; i < starts.size(); ++i) {
            // The latest start wins and a tie goes to the later entry, so the entries need not be
            // sorted by place. With starts on pages 2, 5 and 5, a figure on page 7 goes to the
            // third entry and one on page 1 to none.
            if (starts[i] && starts[i]->order(*place) <= 0 && (owner < 0 || starts[owner]->order(*starts[i]) <= 0))
                owner = i;
        }
        if (owner >= 0)
            groups[owner].figureTokens.append(figure);
    }
    return groups;
}

} // namespace tessellor

// Answers that join two of a book's collections.
#pragma once

#include "tessellor/books/QNFigureCollection.h"
#include "tessellor/books/QNFigureToken.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/books/QNTableOfContentsToken.h"

#include <QList>

#include <functional>
#include <memory>

namespace tessellor {

// A contents entry with the figures that stand in it, in book order.
struct QNTableOfContentsFigureGroup
{
    QNTableOfContentsToken tocToken;
    QList<QNFigureToken> figureTokens;
};

class QNCollectionUtil
{
public:
    // One group for each of `tocTokens`, in their order: a figure stands in
    // the last of them that starts at or before it. Figures before every
    // entry, or without a place, stand in none; an entry without a place
    // holds none.
    static QList<QNTableOfContentsFigureGroup> groupFigures(const QNTableOfContentsCollection &toc,
                                                            const QList<QNTableOfContentsToken> &tocTokens,
                                                            const QNFigureCollection &figures,
                                                            const QList<QNFigureToken> &figureTokens);
    // The same, with each figure's place as `placeOf` gives it.
    using FigurePlace = std::function<std::shared_ptr<QNBookLocation>(QNFigureToken)>;
    static QList<QNTableOfContentsFigureGroup> groupFigures(const QNTableOfContentsCollection &toc,
                                                            const QList<QNTableOfContentsToken> &tocTokens,
                                                            const FigurePlace &placeOf,
                                                            const QList<QNFigureToken> &figureTokens);
};

} // namespace tessellor

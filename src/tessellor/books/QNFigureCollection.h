// A book's figures in book order, as answers about tokens.
#pragma once

#include "tessellor/books/Figure.h"
#include "tessellor/books/QNFigureToken.h"
#include "tessellor/books/TokenCollection.h"

#include <QList>

#include <memory>

namespace tessellor {

class QNFigureCollection : public TokenCollection<QNFigureToken, Figure>
{
public:
    explicit QNFigureCollection(QList<Figure> figures);

    // The caption's first line (title) and the rest (body).
    QString getCaptionTitle(QNFigureToken token) const;
    QString getCaptionBody(QNFigureToken token) const;
    QString getAltText(QNFigureToken token) const;
    QString getChapterTitle(QNFigureToken token) const;
    // Container path of the image, for Book::getImage.
    QString getImagePath(QNFigureToken token) const;
    std::shared_ptr<QNBookLocation> getBookLocation(QNFigureToken token) const;
    const Figure *figure(QNFigureToken token) const;
};

} // namespace tessellor

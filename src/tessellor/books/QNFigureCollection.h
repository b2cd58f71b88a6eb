// A book's figures in book order, as answers about tokens.
#pragma once

#include "tessellor/books/Figure.h"
#include "tessellor/books/QNFigureToken.h"
#include "tessellor/books/TokenCollection.h"

#include <QList>
#include <QPair>

#include <memory>

namespace tessellor {

class QNFigureCollection : public TokenCollection<QNFigureToken, Figure>
{
public:
    explicit QNFigureCollection(QList<Figure> figures);

    // A caption's label ("Figure 2.1") as its title and the rest as its body;
    // a caption without a label is all title.
    static QPair<QString, QString> splitCaption(const QString &caption);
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

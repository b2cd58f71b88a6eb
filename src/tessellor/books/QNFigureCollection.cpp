/*
 * Answers questions about figures by token, splitting captions on demand and reading the other
 * texts from the stored Figure. Lookups go through TokenCollection, so an unknown token gives an
 * empty string or a null pointer.
 */
#include "tessellor/books/QNFigureCollection.h"

#include <QRegularExpression>

namespace tessellor {

// "Figure 2.1 A falling apple" -> ("Figure 2.1", "A falling apple").
QPair<QString, QString> QNFigureCollection::splitCaption(const QString &caption)
{
    // Text has to follow the label after a space, so "Table 3" alone does not match and stays
    // whole as the title. A colon or dot stays with the label: "Fig. 4: Cells" gives "Fig. 4:" and
    // "Cells".
    static const QRegularExpression label(QStringLiteral("^((?:Figure|Fig\\.|Table|Plate|Chart|Map|Image)\\s+[\\w.\\-]+[:.]?)\\s+(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = label.match(caption);
    if (match.hasMatch())
        return {match.captured(1), match.captured(2)};
    return {caption, QString()};
}

QNFigureCollection::QNFigureCollection(QList<Figure> figures) : TokenCollection(std::move(figures)) {}

const Figure *QNFigureCollection::figure(QNFigureToken token) const
{
    return item(token);
}

QString QNFigureCollection::getCaptionTitle(QNFigureToken token) const
{
    return answer(token, [](const Figure &f) { return splitCaption(f.caption).first; });
}

QString QNFigureCollection::getCaptionBody(QNFigureToken token) const
{
    return answer(token, [](const Figure &f) { return splitCaption(f.caption).second; });
}

QString QNFigureCollection::getAltText(QNFigureToken token) const
{
    return answer(token, &Figure::altText);
}

QString QNFigureCollection::getChapterTitle(QNFigureToken token) const
{
    return answer(token, &Figure::chapterTitle);
}

QString QNFigureCollection::getImagePath(QNFigureToken token) const
{
    return answer(token, &Figure::imageHref);
}

std::shared_ptr<QNBookLocation> QNFigureCollection::getBookLocation(QNFigureToken token) const
{
    const Figure *f = figure(token);
    // The caller gets its own copy; a figure without a location gives null just as an unknown
    // token does.
    return f && f->location ? std::make_shared<QNBookLocation>(*f->location) : nullptr;
}

} // namespace tessellor

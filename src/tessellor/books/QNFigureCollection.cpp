#include "tessellor/books/QNFigureCollection.h"

#include <QRegularExpression>

namespace tessellor {

namespace {

// "Figure 2.1 A falling apple" -> ("Figure 2.1", "A falling apple"): a caption
// whose first words are a label is split there, anything else is all title.
QPair<QString, QString> splitCaption(const QString &caption)
{
    static const QRegularExpression label(QStringLiteral("^((?:Figure|Fig\\.|Table|Plate|Chart|Map|Image)\\s+[\\w.\\-]+[:.]?)\\s+(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = label.match(caption);
    if (match.hasMatch())
        return {match.captured(1), match.captured(2)};
    return {caption, QString()};
}

} // namespace

QNFigureCollection::QNFigureCollection(QList<Figure> figures) : m_figures(std::move(figures)) {}

const Figure *QNFigureCollection::figure(QNFigureToken token) const
{
    return token.id >= 0 && token.id < m_figures.size() ? &m_figures[token.id] : nullptr;
}

QList<QNFigureToken> QNFigureCollection::tokens() const
{
    QList<QNFigureToken> out;
    for (qint32 id = 0; id < m_figures.size(); ++id)
        out.append(QNFigureToken{id});
    return out;
}

QString QNFigureCollection::getCaptionTitle(QNFigureToken token) const
{
    const Figure *f = figure(token);
    return f ? splitCaption(f->caption).first : QString();
}

QString QNFigureCollection::getCaptionBody(QNFigureToken token) const
{
    const Figure *f = figure(token);
    return f ? splitCaption(f->caption).second : QString();
}

QString QNFigureCollection::getAltText(QNFigureToken token) const
{
    const Figure *f = figure(token);
    return f ? f->altText : QString();
}

QString QNFigureCollection::getChapterTitle(QNFigureToken token) const
{
    const Figure *f = figure(token);
    return f ? f->chapterTitle : QString();
}

QString QNFigureCollection::getImagePath(QNFigureToken token) const
{
    const Figure *f = figure(token);
    return f ? f->imageHref : QString();
}

std::shared_ptr<QNBookLocation> QNFigureCollection::getBookLocation(QNFigureToken token) const
{
    const Figure *f = figure(token);
    return f && f->location ? std::make_shared<QNBookLocation>(*f->location) : nullptr;
}

} // namespace tessellor

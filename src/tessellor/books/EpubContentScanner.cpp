#include "tessellor/books/EpubContentScanner.h"

#include "tessellor/books/EpubXml.h"

#include <QXmlStreamReader>

namespace tessellor {

EpubContentScan EpubContentScan::scan(const QByteArray &xhtml, bool collectFigures)
{
    EpubContentScan result;
    QXmlStreamReader reader(xhtml);
    epubxml::prepare(reader);

    QList<int> childCounts;      // element children seen so far, per open element
    DomPath path;
    bool inFigure = false;
    int figureDepth = 0;
    FoundFigure figure;
    bool inCaption = false;
    int captionDepth = 0;
    QString caption;

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString id = attributes.value(QLatin1String("id")).toString();
            if (!childCounts.isEmpty()) {
                const int position = childCounts.last()++;
                path.append({position, id});
                if (!id.isEmpty() && !result.idPaths.contains(id))
                    result.idPaths.insert(id, path);
            }
            childCounts.append(0);
            const QStringView name = reader.name();
            if (name == u"body" && result.bodyPath.isEmpty() && path.size() == 1)
                result.bodyPath = path;
            if (!collectFigures)
                continue;
            if (!inFigure && (name == u"figure"
                              || (name == u"div" && epubxml::hasToken(attributes.value(QLatin1String("class")).toString(), QStringLiteral("figure"))))) {
                inFigure = true;
                figureDepth = int(childCounts.size());
                figure = FoundFigure();
                figure.id = id;
                figure.path = path;
            } else if (inFigure) {
                if ((name == u"img" || name == u"image") && figure.imageSrc.isEmpty()) {
                    figure.imageSrc = name == u"img"
                        ? attributes.value(QLatin1String("src")).toString()
                        : attributes.value(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href")).toString();
                    if (figure.imageSrc.isEmpty())
                        figure.imageSrc = attributes.value(QLatin1String("href")).toString();
                    figure.altText = attributes.value(QLatin1String("alt")).toString().simplified();
                } else if (!inCaption && (name == u"figcaption"
                                          || epubxml::hasToken(attributes.value(QLatin1String("class")).toString(), QStringLiteral("caption")))) {
                    inCaption = true;
                    captionDepth = int(childCounts.size());
                    caption.clear();
                }
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (inCaption)
                caption += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (inCaption && int(childCounts.size()) == captionDepth) {
                inCaption = false;
                if (figure.caption.isEmpty())
                    figure.caption = caption.simplified();
            }
            if (inFigure && int(childCounts.size()) == figureDepth) {
                inFigure = false;
                if (!figure.imageSrc.isEmpty())
                    result.figures.append(figure);
            }
            childCounts.removeLast();
            if (!path.isEmpty() && childCounts.size() <= path.size())
                path.removeLast();
        }
    }
    result.wellFormed = !reader.hasError();
    return result;
}

} // namespace tessellor

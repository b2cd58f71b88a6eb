/*
 * Reads an XHTML document as a stream and records where its elements lie: the way to those with an
 * id, the body and, when asked, the figures with image, alt text and caption. Two stacks run
 * through the pass: childCounts has an entry for every open element, root included, while path
 * leaves the root out. Positions and depths come from these two. Elements with an id become nodes
 * linked to their parents, from which a path is rebuilt on demand. A document that turns out
 * malformed can be scanned a second time from repaired bytes.
 */
#include "tessellor/books/EpubContentScanner.h"

#include "tessellor/books/EpubXml.h"
#include "tessellor/books/XhtmlRepair.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <algorithm>

namespace tessellor {

std::optional<EpubContentScan::DomPath> EpubContentScan::idPath(const QString &id) const
{
    const auto found = m_ids.constFind(id);
    if (found == m_ids.constEnd())
        return std::nullopt;
    DomPath path;
    // Climbs from the element's node to the topmost one, whose parent is -1, so the path comes out
    // deepest first and has to be reversed.
    for (qint32 node = *found; node >= 0; node = m_nodes[node].parent)
        path.append({m_nodes[node].position, m_nodes[node].id});
    std::reverse(path.begin(), path.end());
    return path;
}

EpubContentScan EpubContentScan::scan(const QByteArray &xhtml, bool collectFigures)
{
    QBuffer buffer;
    buffer.setData(xhtml);
    buffer.open(QIODevice::ReadOnly);
    return scan(&buffer, collectFigures);
}

EpubContentScan EpubContentScan::scanAsShown(QIODevice *device, bool collectFigures,
                                             const std::function<std::optional<QByteArray>()> &whole)
{
    // This pass uses up the device, so a second one needs the bytes from whole(), which is called
    // only after a fault.
    EpubContentScan scan = EpubContentScan::scan(device, collectFigures);
    if (scan.wellFormed)
        return scan;
    const std::optional<QByteArray> bytes = whole();
    if (const auto repaired = bytes ? xhtml::repaired(*bytes) : std::nullopt)
        return EpubContentScan::scan(*repaired, collectFigures);
    return scan;
}

EpubContentScan EpubContentScan::scan(QIODevice *device, bool collectFigures)
{
    // A caption longer than this is cut: it is shown as a line of a list.
    constexpr qsizetype maxCaption = 4096;
    EpubContentScan result;
    QXmlStreamReader reader(device);
    epubxml::prepare(reader);

    // The open elements below the root: position among its siblings, id and,
    // once something needs it, its node.
    struct Open
    {
        int position = 0;
        QString id;
        qint32 node = -1;
    };
    std::vector<Open> path;
    QList<int> childCounts;      // element children seen so far, per open element
    // Nodes are made only when an id needs them, and ancestors that have one are reused: for a/b/c
    // where a has a node, first stops at b, and only b and c are appended.
    auto nodeAt = [&](qsizetype depth) {
        // The node of path[depth], made with those of its ancestors that are missing.
        qsizetype first = depth;
        while (first > 0 && path[first - 1].node < 0)
            --first;
        for (qsizetype i = first; i <= depth; ++i) {
            if (path[i].node >= 0)
                continue;
            result.m_nodes.append({i > 0 ? path[i - 1].node : -1, path[i].position, path[i].id});
            path[i].node = qint32(result.m_nodes.size() - 1);
        }
        return path[depth].node;
    };
    auto currentPath = [&] {
        DomPath out;
        const qsizetype length = std::min<qsizetype>(qsizetype(path.size()), maxPathLength);
        out.reserve(length);
        for (qsizetype i = 0; i < length; ++i)
            out.append({path[i].position, path[i].id});
        return out;
    };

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
            // The root finds childCounts empty, so it gets no position and its id is not recorded.
            if (!childCounts.isEmpty()) {
                // The count before the increment is the position: the third child gets 2 and
                // leaves 3 behind.
                const int position = childCounts.last()++;
                path.push_back({position, id, -1});
                if (!id.isEmpty() && !result.m_ids.contains(id)) {
                    // An element 300 levels below the root is recorded as path[255], its ancestor
                    // at level 256.
                    const qsizetype depth = std::min<qsizetype>(qsizetype(path.size()), maxPathLength) - 1;
                    result.m_ids.insert(id, nodeAt(depth));
                }
            }
            childCounts.append(0);
            const QStringView name = reader.name();
            if (name == u"body" && result.bodyPath.isEmpty() && path.size() == 1)
                result.bodyPath = currentPath();
            if (!collectFigures)
                continue;
            // A figure inside a figure starts nothing new; its image and caption can only fill
            // gaps in the outer one.
            if (!inFigure && (name == u"figure"
                              || (name == u"div" && epubxml::hasToken(attributes.value(QLatin1String("class")).toString(), QStringLiteral("figure"))))) {
                inFigure = true;
                // childCounts already holds this element, and still does when its end tag is met,
                // so equal sizes mark the matching close.
                figureDepth = int(childCounts.size());
                figure = FoundFigure();
                figure.id = id;
                figure.path = currentPath();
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
            // Tags inside the caption do not end it, so their text is gathered too. With 4000
            // characters held, at most 96 more are taken.
            if (inCaption && caption.size() < maxCaption)
                caption += reader.text().left(maxCaption - caption.size());
        } else if (token == QXmlStreamReader::EndElement) {
            // The sizes are compared before removeLast() below, while the closing element is still
            // counted.
            if (inCaption && int(childCounts.size()) == captionDepth) {
                inCaption = false;
                if (figure.caption.isEmpty())
                    figure.caption = caption.simplified();
            }
            if (inFigure && int(childCounts.size()) == figureDepth) {
                inFigure = false;
                // A figure that gave no image source is dropped, even when it has a caption.
                if (!figure.imageSrc.isEmpty())
                    result.figures.append(figure);
            }
            childCounts.removeLast();
            // After removeLast() both stacks have the same size, so one entry goes from path too;
            // for the root, path is already empty.
            if (!path.empty() && childCounts.size() <= qsizetype(path.size()))
                path.pop_back();
        }
    }
    // atEnd() also turns true on an error, so the loop ends there and what was collected stays in
    // the result.
    result.wellFormed = !reader.hasError();
    return result;
}

} // namespace tessellor

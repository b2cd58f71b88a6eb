// One pass over an XHTML content document: the element path (for CFIs) of
// every element with an id, the path of the body, and the figures.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace tessellor {

struct EpubContentScan
{
    using DomPath = QList<QPair<int, QString>>;   // zero-based element positions below the root, with ids

    struct FoundFigure
    {
        QString id;
        QString caption;
        QString altText;
        QString imageSrc;     // as written in the document (relative)
        DomPath path;
    };

    QHash<QString, DomPath> idPaths;
    DomPath bodyPath;
    QList<FoundFigure> figures;
    bool wellFormed = true;

    // Malformed documents give what was read before the fault.
    static EpubContentScan scan(const QByteArray &xhtml, bool collectFigures);
};

} // namespace tessellor

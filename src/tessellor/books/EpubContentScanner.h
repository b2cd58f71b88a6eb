// One pass over an XHTML content document: the element path (for CFIs) of
// every element with an id, the path of the body, and the figures.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace tessellor {

struct EpubContentScan
{
    using DomPath = QList<QPair<int, QString>>;   // zero-based element positions below the root, with ids

    // Paths go no deeper than this; an element further down is found through
    // its ancestor at this depth, which keeps every location a CFI can hold.
    static constexpr int maxPathLength = 256;

    struct FoundFigure
    {
        QString id;
        QString caption;
        QString altText;
        QString imageSrc;     // as written in the document (relative)
        DomPath path;
    };

    DomPath bodyPath;
    QList<FoundFigure> figures;
    bool wellFormed = true;

    // The path of the first element with `id`; empty when no element has it.
    std::optional<DomPath> idPath(const QString &id) const;
    qsizetype idCount() const { return m_ids.size(); }

    // Documents larger than this are not scanned: read as a stream, a
    // document's memory is that of its longest piece of text, and its
    // targets are found at its start instead.
    static constexpr qint64 maxScannedSize = 32LL * 1024 * 1024;
    // Malformed documents give what was read before the fault.
    static EpubContentScan scan(const QByteArray &xhtml, bool collectFigures);
    // The document read a little at a time from `device`.
    static EpubContentScan scan(QIODevice *device, bool collectFigures);
    // As scan(device), read as the page shows the document: when it is not
    // well-formed XML, the page reads it as HTML, so it is scanned again as
    // repaired from its bytes, which `whole` reads (none: what was read
    // before the fault stands).
    static EpubContentScan scanAsShown(QIODevice *device, bool collectFigures,
                                       const std::function<std::optional<QByteArray>()> &whole);

private:
    // The elements on the way to an element with an id, each kept once and
    // linked to its parent, so that memory grows with the document, not with
    // its depth times its ids.
    struct Node
    {
        qint32 parent = -1;
        qint32 position = 0;
        QString id;
    };
    QList<Node> m_nodes;
    QHash<QString, qint32> m_ids;
};

} // namespace tessellor

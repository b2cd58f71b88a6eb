#pragma once

#include "tessellor/annotations/QNDrillwiseEnrichmentToken.h"
#include "tessellor/books/QNBookLocation.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessellor {

// The practice-question sets placed in a book, as the platform's manifest
// lists them: each with the platform's id, its kind and number of questions,
// and the place in the book where its icon goes. Tokens number the sets
// from 1 in the order given. Called on the GUI thread only.
class QNDrillwiseEnrichmentCollection
{
public:
    struct Enrichment
    {
        QString id;
        QString type;
        QString subType;
        qint32 contentsCount = 0;
        QNBookLocation location;
    };

    explicit QNDrillwiseEnrichmentCollection(QList<Enrichment> enrichments);

    qint32 count() const { return qint32(m_enrichments.size()); }
    QList<QNDrillwiseEnrichmentToken> tokens() const;

    // Each answers empty (or 0, or none) for a token not in the collection.
    QString getId(QNDrillwiseEnrichmentToken token) const;
    QString getType(QNDrillwiseEnrichmentToken token) const;
    QString getSubType(QNDrillwiseEnrichmentToken token) const;
    qint32 getContentsCount(QNDrillwiseEnrichmentToken token) const;
    std::optional<QNBookLocation> getBookLocation(QNDrillwiseEnrichmentToken token) const;

private:
    const Enrichment *find(QNDrillwiseEnrichmentToken token) const;

    QList<Enrichment> m_enrichments;
};

} // namespace tessellor

/*
 * Numbers a fixed list of sets from 1 and answers for each number out of that list, with find()
 * doing the range check that the getters rely on.
 */
#include "tessellor/annotations/QNDrillwiseEnrichmentCollection.h"

namespace tessellor {

QNDrillwiseEnrichmentCollection::QNDrillwiseEnrichmentCollection(QList<Enrichment> enrichments)
    : m_enrichments(std::move(enrichments))
{
}

QList<QNDrillwiseEnrichmentToken> QNDrillwiseEnrichmentCollection::tokens() const
{
    QList<QNDrillwiseEnrichmentToken> tokens;
    for (qint32 i = 1; i <= count(); ++i)
        tokens.append(QNDrillwiseEnrichmentToken { i });
    return tokens;
}

const QNDrillwiseEnrichmentCollection::Enrichment *
QNDrillwiseEnrichmentCollection::find(QNDrillwiseEnrichmentToken token) const
{
    // Id 1 is index 0. With three sets, ids 1 to 3 are found, while 0 (a default token) and 4 give
    // null. The pointer leads into m_enrichments, so it must not outlive this collection.
    return token.id >= 1 && token.id <= count() ? &m_enrichments[token.id - 1] : nullptr;
}

QString QNDrillwiseEnrichmentCollection::getId(QNDrillwiseEnrichmentToken token) const
{
    const auto *e = find(token);
    return e ? e->id : QString();
}

QString QNDrillwiseEnrichmentCollection::getType(QNDrillwiseEnrichmentToken token) const
{
    const auto *e = find(token);
    return e ? e->type : QString();
}

QString QNDrillwiseEnrichmentCollection::getSubType(QNDrillwiseEnrichmentToken token) const
{
    const auto *e = find(token);
    return e ? e->subType : QString();
}

qint32 QNDrillwiseEnrichmentCollection::getContentsCount(QNDrillwiseEnrichmentToken token) const
{
    const auto *e = find(token);
    // A set listed with a count of 0 gives the same answer as an unknown token.
    return e ? e->contentsCount : 0;
}

std::optional<QNBookLocation>
QNDrillwiseEnrichmentCollection::getBookLocation(QNDrillwiseEnrichmentToken token) const
{
    const auto *e = find(token);
    return e ? std::optional<QNBookLocation>(e->location) : std::nullopt;
}

} // namespace tessellor

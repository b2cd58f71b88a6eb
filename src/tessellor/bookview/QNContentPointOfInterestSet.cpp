#include "tessellor/bookview/QNContentPointOfInterestSet.h"

namespace tessellor {

void QNContentPointOfInterestSet::setDrillwiseEnrichmentCollection(
    std::shared_ptr<const QNDrillwiseEnrichmentCollection> collection)
{
    m_enrichments = std::move(collection);
    emit changed();
}

} // namespace tessellor

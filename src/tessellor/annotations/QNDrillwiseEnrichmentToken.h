#pragma once

#include <QtGlobal>

namespace tessellor {

// One practice-question set placed in a book.
struct QNDrillwiseEnrichmentToken
{
    qint32 id = 0;
    friend bool operator==(QNDrillwiseEnrichmentToken, QNDrillwiseEnrichmentToken) = default;
};

} // namespace tessellor

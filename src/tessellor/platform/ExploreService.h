#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tessellor {

// One title of the platform's catalogue, as a catalogue search finds it.
struct QNExploreAssetRecord
{
    QString fqid;
    QString title;
    QString edition;
    QString author;
    QString kind;
    QString detail;
    // Empty when the title has no cover image.
    QString coverImageUrl;
};

// The hits of one catalogue search, in relevance order.
struct QNExploreAssets
{
    std::vector<QNExploreAssetRecord> assetRecords;
};

// The platform's title catalogue, for accounts that may browse it.
class ExploreService
{
public:
    virtual ~ExploreService() = default;
    // Whether the catalogue has anything to offer. May throw TessellorError.
    virtual QCoro::Task<bool> hasAssets() = 0;
    // Titles matching `query` (literal text); none for an empty query. May throw TessellorError.
    virtual QCoro::Task<std::optional<QNExploreAssets>> search(QString query) = 0;
};

} // namespace tessellor

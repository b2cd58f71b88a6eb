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
    // The address of the title's cover picture; empty when the title has none.
    QString coverImageUrl;
};

// One page of the hits of a catalogue search, in relevance order.
struct QNExploreAssets
{
    std::vector<QNExploreAssetRecord> assetRecords;
    // The place of the first record among all the hits, and how many hits there are in all.
    int offset = 0;
    int totalCount = 0;
};

// The platform's title catalogue, for accounts that may browse it.
class ExploreService
{
public:
    // A page holds at most this many records, whatever is asked.
    static constexpr int kMaxPageSize = 100;

    virtual ~ExploreService() = default;
    // Whether the catalogue has anything to offer. May throw TessellorError.
    virtual QCoro::Task<bool> hasAssets() = 0;
    // The titles matching `query` (literal text), from the `offset`-th on, at
    // most `limit` of them (1 to kMaxPageSize), with the number of all of
    // them; none for an empty query. May throw TessellorError.
    virtual QCoro::Task<std::optional<QNExploreAssets>> search(QString query, int offset, int limit) = 0;
};

} // namespace tessellor

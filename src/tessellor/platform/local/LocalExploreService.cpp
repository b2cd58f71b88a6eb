#include "tessellor/platform/local/LocalExploreService.h"

#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/CatalogueCoverPage.h"
#include "tessellor/platform/local/PlatformBackend.h"

namespace tessellor {

LocalExploreService::LocalExploreService(PlatformBackend &backend)
    : m_backend(backend)
{
}

QCoro::Task<bool> LocalExploreService::hasAssets()
{
    co_return !m_backend.catalogue().isEmpty();
}

QCoro::Task<std::optional<QNExploreAssets>> LocalExploreService::search(QString query, int offset, int limit)
{
    QNExploreAssets assets;
    assets.offset = qMax(0, offset);
    const int pageSize = qBound(1, limit, kMaxPageSize);
    const Catalogue &catalogue = m_backend.catalogue();
    assets.totalCount = catalogue.countMatches(query);
    if (assets.offset >= assets.totalCount)
        co_return assets;
    for (const CatalogueEntry &entry : catalogue.search(query, assets.offset, pageSize)) {
        QNExploreAssetRecord record;
        record.fqid = entry.id;
        record.title = entry.titleNoEdition.isEmpty() ? entry.title : entry.titleNoEdition;
        record.edition = entry.edition > 0 ? QString::number(entry.edition) : QString();
        record.author = entry.author;
        record.kind = entry.kind;
        record.detail = entry.publisher;
        record.coverImageUrl = CatalogueCoverPage::coverUrl(entry).toString(QUrl::FullyEncoded);
        assets.assetRecords.push_back(record);
    }
    co_return assets;
}

} // namespace tessellor

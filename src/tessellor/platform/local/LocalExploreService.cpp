#include "tessellor/platform/local/LocalExploreService.h"

#include "tessellor/platform/local/Catalogue.h"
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

QCoro::Task<std::optional<QNExploreAssets>> LocalExploreService::search(QString query)
{
    QNExploreAssets assets;
    for (const CatalogueEntry &entry : m_backend.catalogue().search(query)) {
        QNExploreAssetRecord record;
        record.fqid = entry.id;
        record.title = entry.titleNoEdition.isEmpty() ? entry.title : entry.titleNoEdition;
        record.edition = entry.edition > 0 ? QString::number(entry.edition) : QString();
        record.author = entry.author;
        record.kind = entry.kind;
        record.detail = entry.publisher;
        assets.assetRecords.push_back(record);
    }
    co_return assets;
}

} // namespace tessellor

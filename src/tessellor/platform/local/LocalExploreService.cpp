#include "tessellor/platform/local/LocalExploreService.h"

#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/CatalogueCoverPage.h"
#include "tessellor/platform/local/CatalogueFill.h"
#include "tessellor/platform/local/PlatformBackend.h"

namespace tessellor {

LocalExploreService::LocalExploreService(PlatformBackend &backend)
    : m_backend(backend)
{
}

QCoro::Task<bool> LocalExploreService::hasAssets()
{
    // An empty catalogue on its first start is not the answer (the person's
    // answer is kept): the fill under way is awaited. A held one is not let go
    // for the answer; it brings its books once the catalogue is searched.
    CatalogueFill &fill = m_backend.catalogueFill();
    co_await fill.settled();
    co_return !m_backend.catalogue().isEmpty() || fill.state() == CatalogueFill::State::held;
}

QCoro::Task<std::optional<QNExploreAssets>> LocalExploreService::search(QString query, int offset, int limit)
{
    co_await m_backend.catalogueFill().asked();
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
